#pragma once
// The page commands of the window machinery, docking and the listen windows.
namespace vorn {

class Dispatcher;
struct App;

void register_window_commands(Dispatcher& dispatcher);
// The shared window states of start-up, in their order.
void register_window_states(App& app);

}  // namespace vorn
