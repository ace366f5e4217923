#pragma once
// The page commands of the input, context and history windows.
namespace vorn {

class Dispatcher;
struct WindowApp;

void register_input_window_commands(Dispatcher& dispatcher, WindowApp& app);

}  // namespace vorn
