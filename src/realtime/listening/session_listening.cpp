/*
 * Adapts the listening helpers to the live session's SessionListening interface and keeps only
 * references to the app, the résumé database and the usage reporter. Question detection and usage
 * reports are handed to the app runtime's blocking pool, so those calls return at once.
 * Normalisation, résumé loading and instruction building run on the calling thread.
 */
#include "realtime/listening/session_listening.h"

#include "account/http/api_base_url.h"
#include "realtime/listening/answer_instructions.h"
#include "realtime/listening/live_usage.h"
#include "realtime/listening/question_detection.h"
#include "realtime/listening/transcript_normalize.h"
#include "resume/resume_store.h"

namespace vorn {

namespace {

class ListeningFeatures : public SessionListening {
 public:
  // Only references are held, so app, resume and usage must outlive this object and every task it
  // spawned.
  ListeningFeatures(App& app, ResumeDb& resume, LiveUsageReporter& usage) : app_(app), resume_(resume), usage_(usage) {}

  std::string normalize_transcript(std::string_view text) override { return vorn::normalize_transcript(text); }

  // Detection and reports wait on the network, so they run on the blocking pool.
  void detect_question(SessionTicket ticket, std::string text) override {
    // The lambda captures the app by reference and moves the ticket and text in, so the task does
    // not depend on the caller's copies.
    app_.runtime.spawn_blocking([&app = app_, ticket = std::move(ticket), text = std::move(text)] {
      // One clock is built on the first detection and shared by every later one; C++ makes this
      // static initialisation thread-safe.
      static const SteadyClock clock;
      vorn::detect_question(ticket, DetectionEnv{app.events, clock, api_base_url()}, text);
    });
  }
  void report_live_usage(LiveUsage usage) override {
    app_.runtime.spawn_blocking(
        [&reporter = usage_, usage = std::move(usage)] { vorn::report_live_usage(reporter, usage); });
  }

  std::optional<std::string> load_resume_context() override { return vorn::load_resume_context(resume_); }
  std::string build_instructions(const std::optional<ListenContext>& context,
                                 const std::optional<std::string>& cv_text) override {
    return build_answer_instructions(context, cv_text);
  }

 private:
  App& app_;
  ResumeDb& resume_;
  LiveUsageReporter& usage_;
};

}  // namespace

std::shared_ptr<SessionListening> make_session_listening(App& app, ResumeDb& resume, LiveUsageReporter& usage) {
  return std::make_shared<ListeningFeatures>(app, resume, usage);
}

}  // namespace vorn
