/*
 * Proposes a PDF file for WebKit's print dialog. When a view emits "print", on_print builds a file
 * name from the page title with print_file_name and places it in the user's documents folder, or
 * in the home folder when there is none. It turns that path into a file URI and sets it, with the
 * pdf format, as the operation's print settings. Every path returns FALSE so the dialog still
 * opens, and any failure is only logged, leaving WebKit's own defaults.
 */
#include "platform/linux/print_file.h"

#include <glib.h>

#include <filesystem>

#include "core/log.h"
#include "core/owned.h"
#include "platform/linux/gobject_ptr.h"

namespace vorn::gtk {

namespace {

constexpr std::size_t kMaxNameLength = 120;

std::string documents_folder() {
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  // g_get_user_special_dir returns null when no documents folder is configured.
  return documents ? documents : g_get_home_dir();
}

gboolean on_print(WebKitWebView* view, WebKitPrintOperation* operation, gpointer) {
  try {
    const char* title = webkit_web_view_get_title(view);
    auto path = std::filesystem::path(documents_folder()) / print_file_name(title ? title : "");
    GErrorPtr error;
    Owned<char, g_free> uri(g_filename_to_uri(path.c_str(), nullptr, GErrorOut(error)));
    if (!uri) {
      log::app()->warn("print: no file to propose: {}", error ? error->message : "");
      return FALSE;
    }
    GObjectPtr<GtkPrintSettings> settings(gtk_print_settings_new());
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
    gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    webkit_print_operation_set_print_settings(operation, settings.get());
  } catch (...) {
    log::app()->error("print: the proposed file could not be set");
  }
  return FALSE;  // WebKit goes on to show its print dialog
}

}  // namespace

std::string print_file_name(std::string_view title) {
  std::string name;
  // Each slash, backslash, byte below 0x20 and DEL becomes a space; bytes of 0x80 and up are kept,
  // so UTF-8 titles pass through unchanged.
  for (char c : title) name += (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? ' ' : c;
  auto first = name.find_first_not_of(" .");
  // Leading spaces and dots and trailing spaces are dropped; a title made only of these gives the
  // empty name, which becomes "document".
  name = first == std::string::npos ? "" : name.substr(first, name.find_last_not_of(' ') - first + 1);
  // The limit counts bytes, not characters.
  if (name.size() > kMaxNameLength) {
    name.resize(kMaxNameLength);
    // Never half a UTF-8 character at the cut: the last one goes when its bytes are not all there.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(name[i]); };
    std::size_t lead = name.size() - 1;
    while (lead > 0 && (byte(lead) & 0xC0) == 0x80) --lead;
    // The lead byte gives the sequence length; e.g. a cut leaving E2 82 at the end finds lead at
    // 0xE2, needs 3 bytes, has 2, so the name is cut before it.
    const std::size_t length = byte(lead) >= 0xF0 ? 4 : byte(lead) >= 0xE0 ? 3 : byte(lead) >= 0xC0 ? 2 : 1;
    if (name.size() - lead < length) name.resize(lead);
  }
  return (name.empty() ? std::string("document") : name) + ".pdf";
}

void propose_print_file(WebKitWebView* view) {
  g_signal_connect(view, "print", G_CALLBACK(&on_print), nullptr);
}

}  // namespace vorn::gtk
