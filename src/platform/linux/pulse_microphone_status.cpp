/*
 * Asks a PulseAudio server, on a single-threaded main loop run for this one call, whether its
 * default source is a real input. on_state asks for server info once the context is READY,
 * on_server asks for the default source by name, and on_source marks it usable unless it monitors
 * a sink. Every path ends in Probe::finish, which quits the loop, as does the timer;
 * has_usable_input then returns probe.usable, which stays false on any failure or timeout.
 */
#include "platform/linux/pulse_microphone_status.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/timeval.h>

#include "platform/linux/pulse_owner.h"

namespace vorn {

namespace {

// One question to the server, answered through the callbacks below; the loop quits once it is settled.
struct Probe {
  pa_mainloop* loop = nullptr;
  bool usable = false;

  void finish() { pa_mainloop_quit(loop, 0); }
};

void on_source(pa_context*, const pa_source_info* info, int eol, void* data) {
  auto* probe = static_cast<Probe*>(data);
  // A sink's monitor records what the speakers play, not what the user says: it is no microphone.
  if (info && info->monitor_of_sink == PA_INVALID_INDEX) probe->usable = true;
  // eol is nonzero at the end of the list and on an error, so the loop quits either way.
  if (eol != 0) probe->finish();
}

void on_server(pa_context* context, const pa_server_info* info, void* data) {
  auto* probe = static_cast<Probe*>(data);
  // No default source: the probe ends with usable still false.
  if (!info || !info->default_source_name || !*info->default_source_name) return probe->finish();
  // The operation reference goes at once; the request stays pending and on_source still runs.
  PulseOperationPtr op(pa_context_get_source_info_by_name(context, info->default_source_name, on_source, probe));
  if (!op) return probe->finish();
}

void on_state(pa_context* context, void* data) {
  auto* probe = static_cast<Probe*>(data);
  switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
      PulseOperationPtr op(pa_context_get_server_info(context, on_server, probe));
      // The request could not be sent: nothing would ever end the loop but the timer.
      if (!op) probe->finish();
      return;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
      return probe->finish();
    default:
      return;
  }
}

void on_timeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data) {
  static_cast<Probe*>(data)->finish();
}

}  // namespace

bool PulseMicrophoneStatus::has_usable_input() {
  Owned<pa_mainloop, pa_mainloop_free> loop(pa_mainloop_new());
  if (!loop) return false;
  pa_mainloop_api* api = pa_mainloop_get_api(loop.get());
  Probe probe{loop.get()};

  PulseContextPtr context(pa_context_new(api, "vorn"));
  if (!context) return false;
  pa_context_set_state_callback(context.get(), on_state, &probe);
  if (pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;

  struct timeval deadline;
  // Deadline is now plus timeout_ in microseconds; the default 1500 ms gives 1 500 000 µs.
  pa_timeval_add(pa_gettimeofday(&deadline), static_cast<pa_usec_t>(timeout_.count()) * PA_USEC_PER_MSEC);
  pa_time_event* timer = api->time_new(api, &deadline, on_timeout, &probe);
  int status = 0;
  pa_mainloop_run(loop.get(), &status);
  if (timer) api->time_free(timer);
  // Cleared so the disconnect when the context is destroyed calls no further state handling on the
  // probe.
  pa_context_set_state_callback(context.get(), nullptr, nullptr);
  return probe.usable;
}

}  // namespace vorn
