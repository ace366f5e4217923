#pragma once
#include <memory>

#include "core/app.h"
#include "realtime/live_session.h"
#include "stores/store_state.h"

namespace vorn {

// What listening adds to the live session: transcript normalisation, question detection, live usage
// reports through `usage`, the CV text from `resume` and the answer instructions.
std::shared_ptr<SessionListening> make_session_listening(App& app, ResumeDb& resume, LiveUsageReporter& usage);

}  // namespace vorn
