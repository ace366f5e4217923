#pragma once
// What a quit runs. Before the main loop ends, every page stores the edits it still owes (a note typed
// into less than a second ago), waiting at most kPageFlushLimit for them; once the loop has ended, in this
// order: the live session and the streams end, the runtime and its pools are joined, the stores close and
// the settings are written.
#include <chrono>

#include "core/app.h"
#include "lib/app_state.h"

namespace vorn {

// Long enough for a page to send its last saves and the stores to answer them; short enough that a page
// that hangs never keeps the desktop's session from ending.
inline constexpr std::chrono::milliseconds kPageFlushLimit{3000};

void shut_down(App& app, AppState& state);

}  // namespace vorn
