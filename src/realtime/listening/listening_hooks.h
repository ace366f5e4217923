#pragma once
#include "core/app.h"
#include "stores/store_state.h"

namespace vorn {

// Registers what listening adds to the live session (transcript normalisation, question detection,
// live usage reports, the CV text from `resume` and the answer instructions) in app.state. Called once
// by setup.
void install_listening_hooks(App& app, ResumeDb& resume);

}  // namespace vorn
