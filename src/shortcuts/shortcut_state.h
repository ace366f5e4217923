#pragma once
// Shared state of the global shortcuts, held by ShortcutApp for the life of the process.
#include <map>
#include <set>
#include <string>

#include "core/guarded.h"

namespace vorn {

// Shortcut type → the accelerator text currently bound for it, exactly as given.
struct ShortcutMap : Guarded<std::map<std::string, std::string>> {};

// True when the hide shortcut last hid the application.
struct HideState : Guarded<bool> {};

// Shortcut types whose open task is still running, so that a second quick press does not open the
// same window again.
struct OpeningWindows : Guarded<std::set<std::string>> {};

}  // namespace vorn
