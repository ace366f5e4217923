#pragma once
// Accelerators in "CommandOrControl+Shift+L" form: modifier names and one key joined by "+", each part
// trimmed and compared without regard to case. On Linux "CommandOrControl" is Control, "Command" and
// "Super"/"Meta" are Super, "Alt"/"Option" is Alt.
#include <string>
#include <string_view>

#include "core/result.h"
#include "platform/hotkeys.h"

namespace vorn {

[[nodiscard]] Result<KeyCombo> parse_accelerator(std::string_view accelerator);

// "Control+Shift+l" style, for messages.
[[nodiscard]] std::string describe(const KeyCombo& combo);

}  // namespace vorn
