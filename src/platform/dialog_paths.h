#pragma once
// The paths that the app's own file dialog returned in this process. File paths that arrive from a
// page are honoured only when the user picked them there.
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

struct DialogPaths {
  virtual ~DialogPaths() = default;
  // The file as the dialog returned it (bytes, which need not be UTF-8) for the name the page was
  // given for it; none when the dialog never returned it.
  virtual std::optional<std::string> picked_file(std::string_view page_path) const = 0;
};

}  // namespace vorn
