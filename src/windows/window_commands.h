#pragma once
// The page commands of the window machinery, docking and the listen windows.
namespace vorn {

class Dispatcher;
struct WindowApp;

void register_window_commands(Dispatcher& dispatcher, WindowApp& app);

}  // namespace vorn
