/*
 * Starts the live session's audio source. The value "system" starts system-audio capture through
 * the resource resolver. Any other value, or none, starts microphone capture on the shared input.
 * A failure is logged with its detail and returned as a fixed error code.
 */
#include "realtime/live_audio.h"

#include "core/app.h"
#include "core/log.h"
#include "realtime/mic_capture.h"
#include "realtime/system_audio.h"

namespace vorn {

namespace {

class LiveAudio : public LiveAudioSources {
 public:
  LiveAudio(App& app, std::shared_ptr<AudioInput> input, ResourceResolver resources)
      : app_(app), input_(std::move(input)), resources_(std::move(resources)) {}

  Result<AudioSourceHandle> start(const SessionTicket& ticket, const std::optional<std::string>& source) override {
    auto log = log::target("app_lib::realtime");
    // An empty optional never equals a string, so a missing source falls through to the
    // microphone.
    if (source == "system") {
      auto started = start_system_audio(app_, ticket, resources_);
      if (started) return started;
      log->error("Échec du démarrage d'audiotee (audio système): {}", started.error());
      return fail("system_audio_start_failed");
    }
    auto started = start_mic_capture(app_, input_, ticket);
    if (started) return started;
    log->error("Échec du démarrage de la capture micro native (pulseaudio): {}", started.error());
    return fail("mic_capture_start_failed");
  }

 private:
  App& app_;
  std::shared_ptr<AudioInput> input_;
  ResourceResolver resources_;
};

}  // namespace

std::shared_ptr<LiveAudioSources> make_live_audio(App& app, std::shared_ptr<AudioInput> input,
                                                  ResourceResolver resources) {
  return std::make_shared<LiveAudio>(app, std::move(input), std::move(resources));
}

}  // namespace vorn
