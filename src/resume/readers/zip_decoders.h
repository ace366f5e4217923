#pragma once
// Decoders of the ZIP compression methods. Each writes the whole output of one entry and fails
// once the output would pass `max_bytes`, holding no more memory than the output it returns.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/result.h"

namespace vorn {

enum class ZipMethod : std::uint16_t {
  stored = 0,
  deflate = 8,
  deflate64 = 9,
  bzip2 = 12,
  lzma = 14,
  zstd = 93,
  xz = 95,
};

bool zip_method_supported(std::uint16_t method);

// `general_flags` are the entry's general-purpose flags (LZMA reads its end-marker bit from them);
// `declared_size` is the entry's declared uncompressed size, read only where the data has no end of
// its own (LZMA without an end marker).
[[nodiscard]] Result<std::string> zip_decode(std::uint16_t method, std::uint16_t general_flags,
                                             std::span<const std::uint8_t> in, std::uint64_t declared_size,
                                             std::size_t max_bytes);

std::string decompressed_limit_text(std::size_t max_bytes);

}  // namespace vorn
