#pragma once
#include "core/dispatcher.h"
#include "lib/app_state.h"

namespace vorn {

// Binds every command family to the objects of `state` it works on.
void register_all_commands(Dispatcher& dispatcher, AppState& state);

}  // namespace vorn
