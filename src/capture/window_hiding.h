#pragma once
// Hiding the app's own windows around a screen grab, through the window layer.
namespace vorn {

struct App;

// Registers an AppWindowsHider that hides every visible window of the WindowSystem on the main thread
// and shows the same windows again afterwards.
void install_window_hiding(App& app);

}  // namespace vorn
