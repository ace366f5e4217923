#pragma once
// Reading a document the user picked: its name and extension as the import sees them, and its bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace vorn {

inline constexpr std::size_t kMaxDocumentFileBytes = std::size_t{100} << 20;

struct DocumentName {
  std::string file_name;  // the last path component, ill-formed UTF-8 replaced
  std::string extension;  // lower-cased text after its last dot (none for a leading-only dot)
};

DocumentName document_name(std::string_view path);

// The whole file, which must be a regular file of at most max_bytes. Errors of the system read
// "{description} (os error {code})".
[[nodiscard]] Result<std::vector<std::uint8_t>> read_document_file(const std::string& path,
                                                                   std::size_t max_bytes = kMaxDocumentFileBytes);

}  // namespace vorn
