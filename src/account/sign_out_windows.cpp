#include "account/sign_out_windows.h"

#include <fmt/format.h>

#include <array>

#include "core/app.h"
#include "platform/window_system.h"

namespace vorn {
namespace {

constexpr std::array kReportedWindows{"listen", "context", "input", "panel", "notes"};
constexpr const char* kDetachedNotePrefix = "detached-note-";

void report_hidden(App& app, std::string_view label) {
  Json payload = Json::object();
  payload["window"] = label;
  payload["visible"] = false;
  app.events.emit_to("main", "window-visibility-changed", std::move(payload));
}

Status hide_if_present(WindowSystem& windows, std::string_view label) {
  if (!windows.exists(label)) return {};
  if (auto hidden = windows.hide(label); !hidden)
    return fail(fmt::format("Impossible de masquer la fenêtre {}: {}", label, hidden.error()));
  return {};
}

}  // namespace

Status close_signed_out_windows(App& app) {
  auto* windows = app.state.get<WindowSystem>();
  if (!windows) return {};
  for (const char* label : kReportedWindows) {
    bool present = windows->exists(label);
    VORN_TRY_VOID(hide_if_present(*windows, label));
    if (present) report_hidden(app, label);
  }
  VORN_TRY_VOID(hide_if_present(*windows, "help"));
  for (const auto& label : windows->labels()) {
    if (!label.starts_with(kDetachedNotePrefix)) continue;
    if (auto closed = windows->destroy(label); !closed)
      return fail(fmt::format("Impossible de fermer la fenêtre de note {}: {}", label, closed.error()));
  }
  return {};
}

Status relayout_dock_after_sign_out(App& app) {
  const auto* dock = app.state.get<DockRelayout>();
  return dock && dock->relayout ? dock->relayout(app) : Status{};
}

Status clear_overlay_memory_after_sign_out(App& app) {
  const auto* memory = app.state.get<OverlayMemoryReset>();
  return memory && memory->clear ? memory->clear(app) : Status{};
}

}  // namespace vorn
