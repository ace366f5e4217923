/*
 * Gives each path returned by the file dialog a name the page can hold as UTF-8, and maps that
 * name back to the real path. page_path_of keeps valid UTF-8 sequences and widens each stray byte
 * to the code point of the same value. add records the pairs under a mutex, and picked_file looks
 * them up under the same mutex.
 */
#include "platform/picked_paths.h"

#include "core/utf8.h"

namespace vorn {
namespace {

// The length of the valid UTF-8 sequence at the start of `rest`, 0 when its first byte starts none.
std::size_t valid_sequence_length(std::string_view rest) {
  auto lead = static_cast<unsigned char>(rest.front());
  // The lead byte fixes the length: below 0x80 gives 1, 110xxxxx gives 2, 1110xxxx gives 3,
  // 11110xxx gives 4. Continuation bytes and 0xf8 and above give 0, and is_valid then checks the
  // whole sequence.
  std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xe ? 3 : lead >> 3 == 0x1e ? 4 : 0;
  if (length == 0 || length > rest.size()) return 0;
  return utf8::is_valid(rest.substr(0, length)) ? length : 0;
}

}  // namespace

std::string page_path_of(std::string_view path) {
  if (utf8::is_valid(path)) return std::string(path);
  std::string out;
  while (!path.empty()) {
    if (auto length = valid_sequence_length(path); length > 0) {
      out.append(path.substr(0, length));
      path.remove_prefix(length);
    } else {
      // A stray byte 0xe9 becomes U+00E9, which is two bytes in UTF-8.
      utf8::append_code_point(out, static_cast<unsigned char>(path.front()));
      path.remove_prefix(1);
    }
  }
  return out;
}

std::vector<std::string> PickedPaths::add(const std::vector<std::string>& paths) {
  std::vector<std::string> page_paths;
  std::lock_guard lock(mutex_);
  for (const auto& path : paths) {
    page_paths.push_back(page_path_of(path));
    // Two distinct paths can get the same page name, for example a Latin-1 byte and its UTF-8
    // spelling; insert_or_assign keeps the later one.
    files_by_page_path_.insert_or_assign(page_paths.back(), path);
  }
  return page_paths;
}

std::optional<std::string> PickedPaths::picked_file(std::string_view page_path) const {
  std::lock_guard lock(mutex_);
  auto found = files_by_page_path_.find(page_path);
  if (found == files_by_page_path_.end()) return std::nullopt;
  return found->second;
}

}  // namespace vorn
