#pragma once
// The dialog paths of this process: every path the file dialog returned, asked about from any thread.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dialog_paths.h"

namespace vorn {

// The name a page is given for a file path: the path itself when it is UTF-8, else every byte that is
// not part of a valid UTF-8 sequence read as Latin-1 (file names of older systems usually are), so the
// page can show it and send it back.
std::string page_path_of(std::string_view path);

class PickedPaths final : public DialogPaths {
 public:
  // Records the paths and answers the names the page is given for them, in the same order.
  std::vector<std::string> add(const std::vector<std::string>& paths);
  std::optional<std::string> picked_file(std::string_view page_path) const override;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> files_by_page_path_;
};

}  // namespace vorn
