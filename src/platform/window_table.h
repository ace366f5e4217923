#pragma once
// Every window of the app: its label, the route its page shows, the size it is built with and who
// builds it. The C++ side names a window by its AppWindow; the label is what the window system and the
// pages know it by.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/window_system.h"

namespace vorn {

enum class AppWindow {
  main,
  listen,
  listen_rail,
  listen_transcript,
  input,
  context,
  input_history,
  context_history,
  panel,
  notes,
  help,
  notes_rail,
  hub_brightness,
  auth,
  permissions,
  update,
  notch,
};

enum class WindowKind {
  configured,  // built at start-up from the fixed configuration
  panel,       // built by the native side as a panel the first time it opens
  page,        // opened by a page through the window operations
  plain,       // an ordinary titled window the native side builds when a page asks, destroyed when closed
};

struct WindowInfo {
  AppWindow window;
  std::string_view label;
  std::string_view route;  // empty: the index page
  // Logical points. A window whose height follows another has here the height it takes without that
  // one; 0 x 0: the size comes from whoever builds it (the configuration or the page).
  LogicalSize size;
  WindowKind kind;
};

inline constexpr std::array<WindowInfo, 17> kWindowTable{{
    {AppWindow::main, "main", "", {}, WindowKind::configured},
    {AppWindow::listen, "listen", "listen", {600, 400}, WindowKind::panel},
    {AppWindow::listen_rail, "listenrail", "listenrail", {48, 230}, WindowKind::panel},
    {AppWindow::listen_transcript, "listentranscript", "listentranscript", {320, 420}, WindowKind::panel},
    {AppWindow::input, "input", "input", {600, 400}, WindowKind::panel},
    {AppWindow::context, "context", "context", {600, 400}, WindowKind::panel},
    {AppWindow::input_history, "inputhistory", "inputhistory", {320, 500}, WindowKind::panel},
    {AppWindow::context_history, "contexthistory", "contexthistory", {320, 500}, WindowKind::panel},
    {AppWindow::panel, "panel", "panel", {900, 600}, WindowKind::panel},
    {AppWindow::notes, "notes", "notes", {960, 640}, WindowKind::panel},
    {AppWindow::help, "help", "help", {460, 420}, WindowKind::panel},
    {AppWindow::notes_rail, "notesrail", "notesrail", {56, 480}, WindowKind::panel},
    {AppWindow::hub_brightness, "hubbrightness", "hubbrightness", {240, 40}, WindowKind::panel},
    {AppWindow::auth, "auth", "auth", {440, 480}, WindowKind::plain},
    {AppWindow::permissions, "permissions", "permissions", {640, 720}, WindowKind::plain},
    {AppWindow::update, "update", "update", {560, 680}, WindowKind::plain},
    {AppWindow::notch, "notch", "notch", {}, WindowKind::page},
}};

constexpr const WindowInfo& window_info(AppWindow window) {
  return kWindowTable[static_cast<std::size_t>(window)];
}
constexpr std::string_view label_of(AppWindow window) {
  return window_info(window).label;
}

// Detached notes are opened by the notes page, one per note: label "detached-note-{id}", route
// "detached-note?noteId={id}".
inline constexpr std::string_view kDetachedNotePrefix = "detached-note-";
inline constexpr std::string_view kDetachedNoteRoute = "detached-note";

// "/#/<route>" on the app's scheme, and the script that sets the same hash at every document start.
std::string route_url(std::string_view route);
std::string route_script(std::string_view route);

}  // namespace vorn
