#pragma once
// What runs once the main loop has ended, in this order: the live session and the streams end, the
// runtime and its pools are joined, the stores close and the settings are written.
#include "core/app.h"
#include "lib/app_state.h"

namespace vorn {

void shut_down(App& app, AppState& state);

}  // namespace vorn
