/*
 * Returns the development variable when it is set and valid UTF-8, else the build's origin, read
 * on each call.
 */
#include "account/http/api_base_url.h"

#include <cstdlib>

#include "config/build_settings.h"
#include "core/utf8.h"

namespace vorn {

std::string api_base_url() {
  const char* dev = std::getenv("VORN_API_URL_DEV");
  if (dev && utf8::is_valid(dev)) return dev;
  return std::string(kApiOrigin);
}

}  // namespace vorn
