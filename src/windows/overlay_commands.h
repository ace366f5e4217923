#pragma once
// The page commands of the overlays, the notes rail, the brightness popover and the launcher-bar drag.
namespace vorn {

class Dispatcher;
struct WindowApp;

void register_overlay_commands(Dispatcher& dispatcher, WindowApp& app);

}  // namespace vorn
