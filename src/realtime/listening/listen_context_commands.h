#pragma once
// The pages' one current listen context, and the live session following each update of it.
#include <optional>
#include <string>

#include "core/result.h"
#include "realtime/listen_context.h"
#include "realtime/live_session.h"
#include "stores/store_state.h"

namespace vorn {

class Dispatcher;

// Merges `update` into the store, sets the reply budget and, when a session is live, queues one
// session.update with instructions rebuilt from the merged context (and the CV texts in `resume`).
[[nodiscard]] Status update_listen_context(LiveSession& live, ResumeDb& resume, const ListenContext& update);
// Sets the stored language ("auto" and the empty text mean automatic), then acts as an update.
[[nodiscard]] Status set_preferred_language(LiveSession& live, ResumeDb& resume, const std::string& language);

// set_listen_context, get_listen_context, clear_listen_context, update_listen_context,
// set_preferred_language, get_recent_transcript.
void register_listen_context_commands(Dispatcher& dispatcher, LiveSession& live, ResumeDb& resume);

}  // namespace vorn
