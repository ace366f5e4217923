#pragma once
#include "core/dispatcher.h"

namespace vorn {

// Binds every command family that is built.
void register_all_commands(Dispatcher& dispatcher);

}  // namespace vorn
