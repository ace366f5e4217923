#pragma once
#include <string>

namespace vorn {

// A random (version 4) UUID in lower-case hyphenated form, 36 characters.
std::string new_uuid_v4();

}  // namespace vorn
