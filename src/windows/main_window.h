#pragma once
// Window "main" at start-up: a panel, shown, restyled on focus changes and once more 400 ms later.
#include "windows/window_app.h"

namespace vorn {

void prepare_main_window(WindowApp& app);
void apply_main_window_style(WindowApp& app);

}  // namespace vorn
