#pragma once
// Window "main" at start-up: a panel, shown, restyled on focus changes and once more 400 ms later.
#include "core/app.h"

namespace vorn {

void prepare_main_window(App& app);
void apply_main_window_style(App& app);

}  // namespace vorn
