#include "realtime/live_audio.h"

#include "core/app.h"
#include "core/log.h"
#include "platform/audio_input.h"
#include "realtime/mic_capture.h"
#include "realtime/session_hooks.h"
#include "realtime/system_audio.h"

namespace vorn {

namespace {

Result<AudioSourceHandle> start_audio_source(App& app, const SessionTicket& ticket,
                                             const std::optional<std::string>& source) {
  auto log = log::target("app_lib::realtime");
  if (source == "system") {
    auto started = start_system_audio(app, ticket);
    if (started) return started;
    log->error("Échec du démarrage d'audiotee (audio système): {}", started.error());
    return fail("system_audio_start_failed");
  }
  auto started = start_mic_capture(app, app.state.shared<AudioInput>(), ticket);
  if (started) return started;
  log->error("Échec du démarrage de la capture micro native (pulseaudio): {}", started.error());
  return fail("mic_capture_start_failed");
}

}  // namespace

void install_live_audio(App& app) {
  app.state.emplace<AudioSourceStarter>(AudioSourceStarter{start_audio_source});
}

}  // namespace vorn
