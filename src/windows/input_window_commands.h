#pragma once
// The page commands of the input, context and history windows.
namespace vorn {

class Dispatcher;

void register_input_window_commands(Dispatcher& dispatcher);

}  // namespace vorn
