#pragma once
// The small window operations every window feature shares. They run on the main thread; a failing
// request inside them is ignored unless a result says otherwise.
#include <set>
#include <string>
#include <string_view>

#include "core/app.h"
#include "core/guarded.h"
#include "platform/window_system.h"

namespace vorn {

// Labels of the windows turned into panels; nothing leaves it.
struct PanelRegistry {
  Guarded<std::set<std::string, std::less<>>> labels;
};

// The registered window system, or nullptr before the shell has one.
WindowSystem* window_system(App& app);

void make_window_transparent(App& app, std::string_view label);
void convert_to_panel(App& app, std::string_view label);
void reapply_space_behavior(App& app, std::string_view label);
// On every focus change of the window: transparent again, panel collection again.
void install_panel_focus_handler(App& app, std::string_view label);

void emit_window_visibility(App& app, std::string_view label, bool visible);
void hide_window_by_label(App& app, std::string_view label);
bool is_window_visible(App& app, std::string_view label);
void attach_child_window(App& app, std::string_view parent, std::string_view child);
void detach_child_window(App& app, std::string_view parent, std::string_view child);
void set_window_collection_behavior(App& app, std::string_view label, bool on);

}  // namespace vorn
