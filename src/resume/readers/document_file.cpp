/*
 * Gives a picked path its display name and lower-cased extension, and reads its bytes. The read
 * goes through one descriptor, checked with fstat before reading, so the file's type and size are
 * judged on what was actually opened.
 */
#include "resume/readers/document_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unicode/unistr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/unique_fd.h"
#include "core/utf8.h"

namespace vorn {
namespace {

std::string os_error(int code) {
  return fmt::format("{} (os error {})", std::strerror(code), code);
}

// Splits on '/' and skips empty and "." parts: "a/b/./" gives "b", while a path ending in ".."
// gives empty.
std::string_view last_component(std::string_view path) {
  std::string_view last;
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t slash = path.find('/', pos);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view part = path.substr(pos, slash - pos);
    if (!part.empty() && part != ".") last = part;
    pos = slash + 1;
  }
  return last == ".." ? std::string_view{} : last;
}

std::string lower_case(const std::string& text) {
  std::string out;
  icu::UnicodeString::fromUTF8(text).toLower().toUTF8String(out);
  return out;
}

}  // namespace

DocumentName document_name(std::string_view path) {
  std::string_view last = last_component(path);
  DocumentName name{utf8::lossy(last), {}};
  std::size_t dot = last.rfind('.');
  // A dot at position 0 marks a hidden name, not an extension: ".profile" has none, and "CV.PDF"
  // gives "pdf".
  if (dot != std::string_view::npos && dot != 0) name.extension = lower_case(utf8::lossy(last.substr(dot + 1)));
  return name;
}

Result<std::vector<std::uint8_t>> read_document_file(const std::string& path, std::size_t max_bytes) {
  // Non-blocking, so that opening a FIFO without a writer returns at once instead of hanging.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return fail(os_error(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return fail(os_error(errno));
  if (S_ISDIR(st.st_mode)) return fail(os_error(EISDIR));
  if (!S_ISREG(st.st_mode)) return fail("Only regular files can be imported; this path is a device, pipe or socket.");
  auto too_large = [&] {
    return fail(fmt::format("This file is too large to import (the limit is {} MB).", max_bytes >> 20));
  };
  if (static_cast<std::uint64_t>(st.st_size) > max_bytes) return too_large();
  // One byte more than stat reported. A file of exactly that size then ends on a zero read without
  // a resize, while a file that grew fills the buffer and meets the checks above.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (bytes.size() > max_bytes) return too_large();
      // Growth stops at max_bytes + 1; filling that many bytes proves the file is over the limit.
      bytes.resize(std::min(bytes.size() * 2, max_bytes + 1));
    }
    ssize_t n = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(os_error(errno));
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  if (used > max_bytes) return too_large();
  bytes.resize(used);
  return bytes;
}

}  // namespace vorn
