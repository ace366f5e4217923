#pragma once
#include <string>
#include <string_view>

#include "net/http_client.h"

namespace vorn {

// The failure text of a refused chat request: the error code of the JSON body or of the
// "x-error-code" header, with the body's message when there is one, else the status and the
// body's first 500 characters.
std::string format_chat_api_error(const http::ResponseHead& head, std::string_view body);

}  // namespace vorn
