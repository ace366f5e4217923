#include "account/http/request_headers.h"

#include <fmt/format.h>

#include "config/build_settings.h"

namespace vorn::http {
namespace {

// The word naming the web-view shell that hosts the app, after the version in "X-App-Client".
constexpr std::string_view kShellTag = "webkitgtk";

}  // namespace

Header bearer(std::string_view token) {
  return {"Authorization", fmt::format("Bearer {}", token)};
}
Header app_client() {
  return {"X-App-Client", fmt::format("VornApp/{} {}", kAppVersion, kShellTag)};
}

}  // namespace vorn::http
