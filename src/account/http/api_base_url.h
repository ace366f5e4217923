#pragma once
#include <string>

namespace vorn {

// The backend origin: VORN_API_URL_DEV exactly as set (empty included) when it is valid UTF-8, else the
// production origin of the build. Read anew on every call.
std::string api_base_url();

}  // namespace vorn
