/*
 * Encodes bytes as standard padded base64 with libsodium.
 */
#include "core/base64.h"

#include <sodium.h>

namespace vorn {

std::string base64_of(std::span<const std::uint8_t> bytes) {
  constexpr int variant = sodium_base64_VARIANT_ORIGINAL;
  // The encoded length counts a terminating NUL, which sodium_bin2base64 writes and pop_back
  // removes.
  std::string out(sodium_base64_encoded_len(bytes.size(), variant), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), variant);
  out.pop_back();  // the terminating NUL
  return out;
}

}  // namespace vorn
