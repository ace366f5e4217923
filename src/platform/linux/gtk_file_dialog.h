#pragma once
// The file-open dialog of the desktop (the portal's where there is one), over a window of ours.
#include "platform/file_dialog.h"
#include "platform/linux/gtk_window_system.h"

namespace vorn::gtk {

class GtkFileDialog final : public FileDialog {
 public:
  explicit GtkFileDialog(GtkWindowSystem& windows) : windows_(windows) {}
  Result<std::vector<std::string>> open(const OpenDialogOptions& options, std::string_view parent) override;

 private:
  GtkWindowSystem& windows_;
};

}  // namespace vorn::gtk
