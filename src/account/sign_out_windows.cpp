/*
 * Hides the signed-out windows and closes detached notes, stopping at the first window step that
 * fails. Each reported window is hidden through hide_reported, and an event tells "main" it went
 * hidden only when it existed beforehand. The help window is hidden next, without an event, and
 * then every window whose label has the detached-note prefix is destroyed.
 */
#include "account/sign_out_windows.h"

#include <fmt/format.h>

#include <array>

#include "platform/window_table.h"
#include "platform/window_visibility.h"

namespace vorn {
namespace {

constexpr std::array kReportedWindows{AppWindow::listen, AppWindow::context, AppWindow::input, AppWindow::panel,
                                      AppWindow::notes};

Status hide_reported(WindowVisibility& windows, std::string_view label) {
  if (auto hidden = hide_if_present(windows, label); !hidden)
    return fail(fmt::format("Impossible de masquer la fenêtre {}: {}", label, hidden.error()));
  return {};
}

}  // namespace

Status close_signed_out_windows(WindowSystem& windows, EventSink& events) {
  for (auto window : kReportedWindows) {
    auto label = label_of(window);
    // Read before hiding, so a window that was never open emits no event.
    bool present = windows.exists(label);
    VORN_TRY_VOID(hide_reported(windows, label));
    if (present) emit_window_visibility(events, label_of(AppWindow::main), label, false);
  }
  VORN_TRY_VOID(hide_reported(windows, label_of(AppWindow::help)));
  for (const auto& label : windows.labels()) {
    if (!label.starts_with(kDetachedNotePrefix)) continue;
    if (auto closed = windows.destroy(label); !closed)
      return fail(fmt::format("Impossible de fermer la fenêtre de note {}: {}", label, closed.error()));
  }
  return {};
}

}  // namespace vorn
