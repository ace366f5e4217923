/*
 * Fills one ListeningHooks record and stores it in app.state. Normalisation, CV loading and
 * instruction building call straight through. Question detection and usage reporting move their
 * arguments into tasks on the runtime's blocking pool.
 */
#include "realtime/listening/listening_hooks.h"

#include "account/http/api_base_url.h"
#include "realtime/listening/answer_instructions.h"
#include "realtime/listening/live_usage.h"
#include "realtime/listening/question_detection.h"
#include "realtime/listening/transcript_normalize.h"
#include "realtime/session_hooks.h"
#include "resume/resume_store.h"

namespace vorn {

void install_listening_hooks(App& app, ResumeDb& resume) {
  // Static so the detection tasks, which hold a reference to it, can still use it after this
  // function returns.
  static const SteadyClock clock;
  ListeningHooks hooks;
  hooks.normalize_transcript = [](std::string_view text) { return normalize_transcript(text); };
  // Detection and reports wait on the network, so they run on the blocking pool.
  hooks.detect_question = [](App& app, SessionTicket ticket, std::string text) {
    app.runtime.spawn_blocking([&app, ticket = std::move(ticket), text = std::move(text)] {
      detect_question(ticket, DetectionEnv{app.events, clock, api_base_url()}, text);
    });
  };
  hooks.report_live_usage = [](App& app, LiveUsage usage) {
    app.runtime.spawn_blocking([&app, usage = std::move(usage)] {
      // When no RealtimeUsageReporter is in app.state, the report is skipped without a log line.
      if (const auto* reporter = app.state.get<RealtimeUsageReporter>()) report_live_usage(*reporter, usage);
    });
  };
  hooks.load_resume_context = [&resume](App&) { return load_resume_context(resume); };
  hooks.build_instructions = [](const std::optional<ListenContext>& context, const std::optional<std::string>& cv) {
    return build_answer_instructions(context, cv);
  };
  app.state.emplace<ListeningHooks>(std::move(hooks));
}

}  // namespace vorn
