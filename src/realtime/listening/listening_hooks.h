#pragma once
#include "core/app.h"

namespace vorn {

// Registers what listening adds to the live session (transcript normalisation, question detection,
// live usage reports, the CV text and the answer instructions) in app.state. Called once by setup.
void install_listening_hooks(App& app);

}  // namespace vorn
