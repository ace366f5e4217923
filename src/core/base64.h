#pragma once
// Base64 text of binary data (audio for the realtime service, images in data URLs).
#include <cstdint>
#include <span>
#include <string>

namespace vorn {

// Standard base64 with padding.
std::string base64_of(std::span<const std::uint8_t> bytes);

}  // namespace vorn
