#pragma once
// What a PDF import gives, and the reader that makes it from the file's bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/result.h"

namespace vorn {

inline constexpr const char* kPdfEngineUnavailable = "Couldn't load the PDF engine.";

struct PdfImport {
  std::string text;  // each page's text followed by one line feed
  std::optional<std::vector<std::uint8_t>> thumbnail;
};

class PdfReader {
 public:
  virtual ~PdfReader() = default;
  // Errors: kPdfEngineUnavailable, "Couldn't open this PDF: {}".
  [[nodiscard]] virtual Result<PdfImport> read(std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace vorn
