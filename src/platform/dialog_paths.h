#pragma once
// The paths that the app's own file dialog returned in this process. File paths that arrive from a
// page are honoured only when the user picked them there.
#include <string_view>

namespace vorn {

struct DialogPaths {
  virtual ~DialogPaths() = default;
  virtual bool was_returned(std::string_view path) const = 0;
};

}  // namespace vorn
