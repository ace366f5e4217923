#pragma once
// The small window operations every window feature shares. They run on the main thread; a failing
// request inside them is ignored unless a result says otherwise.
#include <set>
#include <string>
#include <string_view>

#include "core/guarded.h"
#include "platform/window_system.h"
#include "windows/window_app.h"

namespace vorn {

void make_window_transparent(WindowApp& app, std::string_view label);
void convert_to_panel(WindowApp& app, std::string_view label);
void reapply_space_behavior(WindowApp& app, std::string_view label);
// On every focus change of the window: transparent again, panel collection again.
void install_panel_focus_handler(WindowApp& app, std::string_view label);

void emit_window_visibility(WindowApp& app, std::string_view label, bool visible);
void hide_window_by_label(WindowApp& app, std::string_view label);
bool is_window_visible(WindowApp& app, std::string_view label);
void attach_child_window(WindowApp& app, std::string_view parent, std::string_view child);
void detach_child_window(WindowApp& app, std::string_view parent, std::string_view child);
void set_window_collection_behavior(WindowApp& app, std::string_view label, bool on);

}  // namespace vorn
