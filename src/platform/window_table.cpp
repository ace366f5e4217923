/*
 * URL and script builders for window routes, plus a compile-time check that window_info can index
 * kWindowTable by AppWindow value.
 */
#include "platform/window_table.h"

#include <fmt/format.h>

#include "core/json.h"
#include "platform/shell/app_scheme.h"
#include "platform/shell/script_string.h"

namespace vorn {
namespace {

// window_info indexes the table by the enum value, so an entry out of place would hand back the
// wrong window's data.
constexpr bool table_in_enum_order() {
  for (std::size_t i = 0; i < kWindowTable.size(); ++i)
    if (static_cast<std::size_t>(kWindowTable[i].window) != i) return false;
  return true;
}
static_assert(table_in_enum_order(), "kWindowTable lists the windows in AppWindow order");

}  // namespace

std::string route_url(std::string_view route) {
  // For the route "listen" this gives the app origin followed by "/#/listen"; an empty route gives
  // "/#/".
  return fmt::format("{}/#/{}", kAppOrigin, route);
}

std::string route_script(std::string_view route) {
  return fmt::format("window.location.hash = {};", script_string(fmt::format("#/{}", route)));
}

// A JSON string literal can be used as a script string literal; invalid UTF-8 is replaced instead
// of throwing, and non-ASCII text is kept as it is.
std::string script_string(std::string_view text) {
  return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace vorn
