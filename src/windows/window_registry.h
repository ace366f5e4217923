#pragma once
// Every window of the app by label, with the route its page shows.
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorn {

struct WindowRoute {
  std::string_view label;
  std::string_view route;  // empty: the index page
};

// The fixed windows; detached notes take the label "detached-note-{id}" and route "detached-note?noteId={id}".
std::span<const WindowRoute> window_routes();
std::optional<std::string> route_of(std::string_view label);

// "/#/<route>" on the app's scheme, and the script that sets the same hash at every document start.
std::string route_url(std::string_view route);
std::string route_script(std::string_view route);

}  // namespace vorn
