/*
 * Makes a random UUID with libuuid and returns its 36-character lower-case text.
 */
#include "stores/uuid_v4.h"

#include <uuid/uuid.h>

namespace vorn {

std::string new_uuid_v4() {
  uuid_t bytes;
  uuid_generate_random(bytes);
  char text[37];
  uuid_unparse_lower(bytes, text);
  return std::string(text, 36);
}

}  // namespace vorn
