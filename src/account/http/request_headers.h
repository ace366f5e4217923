#pragma once
// The headers of the backend's request convention: the user's token and the app's identification.
#include <string_view>

#include "net/http_client.h"

namespace vorn::http {

Header bearer(std::string_view token);
Header app_client();  // "X-App-Client: VornApp/<version> <shell tag>"

}  // namespace vorn::http
