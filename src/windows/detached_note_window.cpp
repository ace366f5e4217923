#include "windows/detached_note_window.h"

#include <fmt/format.h>

#include <cmath>

#include "core/dispatcher.h"
#include "core/json.h"
#include "platform/window_table.h"

namespace vorn {
namespace {

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string note_label(std::string_view note_id) {
  return std::string(kDetachedNotePrefix) + std::string(note_id);
}

std::string note_route(std::string_view note_id) {
  return std::string(kDetachedNoteRoute) + "?noteId=" + std::string(note_id);
}

// The id is a UUID already; the hash still goes in as a JSON string so that the script never depends
// on what the value holds.
std::string note_route_script(std::string_view note_id) {
  return "window.location.hash = " + Json("#/" + note_route(note_id)).dump() + ";";
}

Result<std::optional<double>> window_length(const CommandCall& call, std::string_view key) {
  auto value = VORN_TRY(Args(call).opt<double>(key));
  if (value && !(std::isfinite(*value) && *value > 0))
    return fail(fmt::format("invalid args `{}` for command `{}`: a window length is a positive number of points", key,
                            call.name));
  return value;
}

Result<DetachedNoteRequest> open_request(const CommandCall& call) {
  Args args(call);
  DetachedNoteRequest request;
  request.note_id = VORN_TRY(args.get<std::string>("noteId"));
  request.title = VORN_TRY(args.opt<std::string>("title"));
  request.width = VORN_TRY(window_length(call, "width"));
  request.height = VORN_TRY(window_length(call, "height"));
  return request;
}

}  // namespace

bool is_uuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool dash_place = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash_place ? text[i] != '-' : !is_hex_digit(text[i])) return false;
  }
  return true;
}

Result<WindowSpec> detached_note_window_spec(const DetachedNoteRequest& request) {
  if (!is_uuid(request.note_id)) return fail(kInvalidNoteId);
  WindowSpec window_spec;
  window_spec.label = note_label(request.note_id);
  window_spec.url = route_url(note_route(request.note_id));
  window_spec.init_script = note_route_script(request.note_id);
  window_spec.title = request.title.value_or(kDefaultNoteTitle);
  window_spec.width = saturating_round(request.width.value_or(kDefaultNoteWidth));
  window_spec.height = saturating_round(request.height.value_or(kDefaultNoteHeight));
  window_spec.resizable = true;
  // Shown by the first show, once transparent, so that it never flashes an opaque frame.
  window_spec.visible = false;
  window_spec.transparent = true;
  window_spec.decorations = false;
  window_spec.always_on_top = true;
  window_spec.tool = true;  // it opens from the notes panel, and must come up above it
  return window_spec;
}

Status open_detached_note_window(WindowSystem& windows, MainThread& main, const DetachedNoteRequest& request) {
  auto window_spec = VORN_TRY(detached_note_window_spec(request));
  const auto& label = window_spec.label;
  if (windows.exists(label)) {
    best_effort(windows.show(label));
    best_effort(windows.focus(label));
    return {};
  }
  VORN_TRY_VOID(windows.create(window_spec));
  return main.post([&windows, label] {
    best_effort(windows.make_transparent(label));
    best_effort(windows.center(label));
    best_effort(windows.show(label));
    best_effort(windows.focus(label));
  });
}

void close_detached_note_window(WindowSystem& windows, std::string_view note_id) {
  if (!is_uuid(note_id)) return;
  auto label = note_label(note_id);
  if (windows.exists(label)) best_effort(windows.destroy(label));
}

void register_detached_note_commands(Dispatcher& dispatcher, WindowSystem& windows) {
  dispatcher.bind_main("open_detached_note_window", [&windows](App& app, const CommandCall& call) -> Result<Json> {
    auto request = VORN_TRY(open_request(call));
    return null_reply(open_detached_note_window(windows, app.main, request));
  });
  dispatcher.bind("close_detached_note_window", [&windows](App&, const CommandCall& call) -> Result<Json> {
    close_detached_note_window(windows, VORN_TRY(Args(call).get<std::string>("noteId")));
    return Json(nullptr);
  });
}

}  // namespace vorn
