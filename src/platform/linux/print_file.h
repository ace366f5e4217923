#pragma once
// What the print dialog proposes when the user saves a page as a file: the page's title as the file name
// (a note's title while it prints), in the user's documents folder, rather than "output.pdf" wherever
// the app was started.
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>

namespace vorn::gtk {

// The file name for a page title: no path separators or control characters, trimmed, at most 120
// characters, "document" when nothing is left; with the ".pdf" extension.
std::string print_file_name(std::string_view title);

// Connects the view's "print" signal so that every print dialog it opens proposes that file.
void propose_print_file(WebKitWebView* view);

}  // namespace vorn::gtk
