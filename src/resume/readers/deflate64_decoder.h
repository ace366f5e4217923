#pragma once
// Our own inflater for Deflate64 ("enhanced deflate", ZIP method 9): Deflate with a 64 KiB window,
// length code 285 carrying 16 extra bits and distance codes 30 and 31. It decodes plain Deflate too,
// which lets the fuzzer compare it with zlib.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/result.h"

namespace vorn {

enum class InflateVariant { deflate, deflate64 };

[[nodiscard]] Result<std::string> inflate_raw(std::span<const std::uint8_t> in, InflateVariant variant,
                                              std::size_t max_bytes);

}  // namespace vorn
