/*
 * Builds the app's permission table once from space-separated operation lists, then answers
 * permission checks against it. fixed() expands each group's list into "plugin:GROUP|OP" names,
 * each granted to local pages in every window, and adds the own-window-only window operations.
 * check() walks the grants for one name. Unknown names and grants that do not match all fall
 * through to the same ACL error text.
 */
#include "config/capability_table.h"

#include <fmt/format.h>

namespace vorn {
namespace {

// One shell group name with all its operations in a single space-separated string, which words()
// splits.
struct Group {
  const char* name;
  const char* operations;  // separated by spaces
};

// The shell's default sets of each group, the window operations that change a window, the file-open
// dialog and process restart.
const Group kGranted[] = {
    {"window",
     "activity_name available_monitors current_monitor cursor_position get_all_windows inner_position inner_size "
     "internal_toggle_maximize is_always_on_top is_closable is_decorated is_enabled is_focused is_fullscreen "
     "is_maximizable is_maximized is_minimizable is_minimized is_resizable is_visible monitor_from_point "
     "outer_position outer_size primary_monitor scale_factor scene_identifier theme title "
     "center hide show set_position set_size start_dragging"},
    {"webview", "get_all_webviews internal_toggle_devtools webview_position webview_size"},
    {"event", "listen unlisten emit emit_to"},
    {"app",
     "version name identifier bundle_type shell_version register_listener remove_listener supports_multiple_windows"},
    {"image", "new from_bytes from_path rgba size"},
    {"menu",
     "new append prepend insert remove remove_at items get popup create_default set_as_app_menu set_as_window_menu "
     "set_as_help_menu_for_nsapp set_as_windows_menu_for_nsapp text set_text is_enabled set_enabled set_accelerator "
     "is_checked set_checked set_icon"},
    {"tray",
     "new get_by_id remove_by_id set_icon set_icon_as_template set_icon_with_as_template set_menu "
     "set_show_menu_on_left_click set_temp_dir_path set_title set_tooltip set_visible"},
    {"path", "resolve_directory resolve normalize join dirname extname basename is_absolute"},
    {"resources", "close"},
    {"dialog", "open"},
    {"process", "restart"},
};

// Splits on single spaces and drops empty pieces. For "a  b" it pushes "a", then the second space
// gives end 0 and is skipped, then "b" comes out at npos. A trailing space empties the text and
// ends the loop.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    auto end = text.find(' ');
    if (end != 0) out.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

// The Listen view's click-through and the settings panel's self-close act on the caller's own window.
const char* const kOwnWindowOnly[] = {"set_ignore_cursor_events", "set_focusable", "close"};

// For example, group "event" with op "listen" gives "plugin:event|listen".
std::string operation_name(std::string_view group, std::string_view op) {
  return fmt::format("plugin:{}|{}", group, op);
}

// Matches only the whole-label wildcard "*" or an exact label; there are no partial patterns.
bool matches(std::string_view pattern, std::string_view label) {
  return pattern == "*" || pattern == label;
}

}  // namespace

std::string not_allowed_by_acl(std::string_view name) {
  return fmt::format("Command {} not allowed by ACL", name);
}

// Built on the first call as a function-local static. The window group does not list
// set_ignore_cursor_events, set_focusable or close, so those three window operations get only the
// own-window grant.
const CapabilityTable& CapabilityTable::fixed() {
  static const CapabilityTable table = [] {
    std::map<std::string, std::vector<Grant>, std::less<>> grants;
    for (const auto& group : kGranted)
      for (auto op : words(group.operations))
        grants[operation_name(group.name, op)].push_back(Grant{PageOrigin::local, {"*"}, false});
    // operator[] creates the entry when it is missing, and push_back appends. An operation named
    // in both lists would therefore keep both grants.
    for (const char* op : kOwnWindowOnly)
      grants[operation_name("window", op)].push_back(Grant{PageOrigin::local, {"*"}, true});
    return CapabilityTable(std::move(grants));
  }();
  return table;
}

// A grant admits the call when its origin matches, its own-window rule holds and any of its
// patterns matches the caller; the first such grant returns success. The fixed table holds only
// local grants, so remote pages fail there.
Status CapabilityTable::check(std::string_view operation, PageOrigin origin, std::string_view caller,
                              std::string_view target) const {
  if (auto it = grants_.find(operation); it != grants_.end())
    for (const auto& grant : it->second) {
      if (grant.origin != origin) continue;
      // An own-window grant whose target differs from the caller is skipped rather than failing
      // the call, so another grant for the same operation can still admit it.
      if (grant.own_window_only && target != caller) continue;
      for (const auto& pattern : grant.windows)
        if (matches(pattern, caller)) return {};
    }
  return fail(not_allowed_by_acl(operation));
}

// Names come out in the map's sorted key order.
std::vector<std::string> CapabilityTable::operations() const {
  std::vector<std::string> out;
  for (const auto& [name, grants] : grants_) out.push_back(name);
  return out;
}

}  // namespace vorn
