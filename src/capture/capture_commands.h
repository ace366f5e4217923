#pragma once
// `capture_screen`: the main display as a JPEG data URL.
#include <string>

#include "core/result.h"

namespace vorn {

struct App;
class Dispatcher;

// The blocking job: hides the app's windows, grabs the main display, shows them again, encodes.
Result<std::string> capture_main_display_jpeg(App& app);

void register_capture_commands(Dispatcher& dispatcher);

}  // namespace vorn
