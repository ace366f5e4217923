/*
 * Shows the desktop's file-open chooser over one of our windows and returns the chosen local
 * paths. open builds a native chooser parented on the window that the label names, sets folder or
 * file mode, multiple selection and local-only, and adds one GTK filter per requested filter. It
 * then runs the chooser and reads the chosen names. Any response other than accept gives an empty
 * list, not an error.
 */
#include "platform/linux/gtk_file_dialog.h"

#include <fmt/format.h>

namespace vorn::gtk {
namespace {

// Each extension becomes a glob, plus an all-uppercase copy when that differs: "pdf" gives "*.pdf"
// and "*.PDF".
void add_filter(GtkFileChooser* chooser, const FileFilter& filter) {
  GtkFileFilter* gtk_filter = gtk_file_filter_new();  // floating: the chooser takes it
  gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
  for (const auto& extension : filter.extensions) {
    std::string pattern = fmt::format("*.{}", extension);
    gtk_file_filter_add_pattern(gtk_filter, pattern.c_str());
    // The pattern is case-sensitive: let "CV.PDF" through a "pdf" filter too.
    std::string upper = pattern;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper != pattern) gtk_file_filter_add_pattern(gtk_filter, upper.c_str());
  }
  gtk_file_chooser_add_filter(chooser, gtk_filter);
}

// Frees every name with g_free and then the list itself, so FileNames owns the whole result of
// gtk_file_chooser_get_filenames.
void free_file_names(GSList* names) {
  g_slist_free_full(names, g_free);
}
using FileNames = Owned<GSList, free_file_names>;

}  // namespace

Result<std::vector<std::string>> GtkFileDialog::open(const OpenDialogOptions& options, std::string_view parent) {
  auto action = options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  // An empty title passes null, which leaves the chooser's own default title.
  const char* title = options.title.empty() ? nullptr : options.title.c_str();
  // toplevel gives null for an unknown label, and the dialog then has no parent window.
  GObjectPtr<GtkFileChooserNative> dialog(
      gtk_file_chooser_native_new(title, windows_.toplevel(parent), action, nullptr, nullptr));
  auto* chooser = GTK_FILE_CHOOSER(dialog.get());
  gtk_file_chooser_set_select_multiple(chooser, options.multiple);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  for (const auto& filter : options.filters) add_filter(chooser, filter);

  // Runs a nested main loop: the app goes on serving its windows while the dialog is up.
  std::vector<std::string> paths;
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog.get())) != GTK_RESPONSE_ACCEPT) return paths;
  FileNames files(gtk_file_chooser_get_filenames(chooser));
  for (GSList* f = files.get(); f; f = f->next) paths.emplace_back(static_cast<char*>(f->data));
  return paths;
}

}  // namespace vorn::gtk
