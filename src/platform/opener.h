#pragma once
// Opens an address with the desktop's default handler (browser, mail client), without waiting.
#include <string_view>

#include "core/result.h"

namespace vorn {

struct UrlOpener {
  virtual ~UrlOpener() = default;
  // Fails only when the handler cannot be launched.
  [[nodiscard]] virtual Status open(std::string_view url) = 0;
};

}  // namespace vorn
