/*
 * Maps window labels to the page routes they load, and builds the URL and the start script for a
 * route. Fixed labels come from kRoutes; a detached note's route is formatted from its label.
 */
#include "windows/window_registry.h"

#include <fmt/format.h>

#include <array>

#include "platform/app_scheme.h"

namespace vorn {
namespace {

constexpr std::string_view kDetachedNote = "detached-note-";

constexpr std::array<WindowRoute, 18> kRoutes{{
    {"main", ""},
    {"listen", "listen"},
    {"listenrail", "listenrail"},
    {"listentranscript", "listentranscript"},
    {"input", "input"},
    {"context", "context"},
    {"inputhistory", "inputhistory"},
    {"contexthistory", "contexthistory"},
    {"panel", "panel"},
    {"notes", "notes"},
    {"help", "help"},
    {"notesrail", "notesrail"},
    {"hubbrightness", "hubbrightness"},
    {"auth", "auth"},
    {"permissions", "permissions"},
    {"update", "update"},
    {"notch", "notch"},
    {"detached-note-{noteId}", "detached-note?noteId={noteId}"},
}};

}  // namespace

std::span<const WindowRoute> window_routes() {
  return kRoutes;
}

std::optional<std::string> route_of(std::string_view label) {
  // "detached-note-42" gives "detached-note?noteId=42". The bare prefix has no id and gets no
  // route.
  if (label.starts_with(kDetachedNote) && label.size() > kDetachedNote.size())
    return fmt::format("detached-note?noteId={}", label.substr(kDetachedNote.size()));
  for (const auto& entry : kRoutes)
    if (entry.label == label && !entry.label.ends_with("}")) return std::string(entry.route);
  return std::nullopt;
}

std::string route_url(std::string_view route) {
  // The empty route of main gives the origin followed by "/#/".
  return fmt::format("{}/#/{}", kAppOrigin, route);
}

std::string route_script(std::string_view route) {
  return fmt::format("window.location.hash = '#/{}';", route);
}

}  // namespace vorn
