/*
 * Chooses the provider address and turns it into the host, port and request target of the
 * WebSocket connection.
 */
#include "realtime/realtime_endpoint.h"

#include <fmt/format.h>

#include <cstdlib>

#include "realtime/client_messages.h"
#include "realtime/realtime_build_settings.h"

namespace vorn {

RealtimeEndpoint realtime_endpoint(bool automation_mode) {
  RealtimeEndpoint endpoint;
  endpoint.base_url = fmt::format("wss://{}", kRealtimeHost);
  if (!automation_mode) return endpoint;
  // Empty variables are ignored, which keeps the build's address and leaves no CA file.
  if (const char* url = std::getenv("VORN_TEST_REALTIME_URL"); url && *url) endpoint.base_url = url;
  if (const char* ca = std::getenv("VORN_TEST_CA_FILE"); ca && *ca) endpoint.ca_file = ca;
  return endpoint;
}

Result<WebSocketUrl> realtime_url(const std::string& base_url) {
  constexpr std::string_view scheme = "wss://";
  std::string_view rest = base_url;
  if (!rest.starts_with(scheme)) return fail(fmt::format("URL scheme not supported: {}", base_url));
  rest.remove_prefix(scheme.size());
  if (auto slash = rest.find('/'); slash != std::string_view::npos) {
    if (rest.substr(slash) != "/") return fail(fmt::format("unexpected path in realtime address: {}", base_url));
    rest = rest.substr(0, slash);
  }
  WebSocketUrl url{.port = "443", .target = fmt::format("/v1/realtime?model={}", kRealtimeModel)};
  std::string_view host = rest;
  if (rest.starts_with('[')) {
    auto close = rest.find(']');
    if (close == std::string_view::npos) return fail(fmt::format("invalid IPv6 address in {}", base_url));
    host = rest.substr(1, close - 1);
    rest.remove_prefix(close + 1);
    if (!rest.empty() && !rest.starts_with(':')) return fail(fmt::format("invalid port in {}", base_url));
    if (!rest.empty()) url.port = std::string(rest.substr(1));
  } else if (auto colon = rest.rfind(':'); colon != std::string_view::npos) {
    host = rest.substr(0, colon);
    url.port = std::string(rest.substr(colon + 1));
  }
  if (host.empty()) return fail(fmt::format("empty host in {}", base_url));
  if (url.port.empty() || url.port.find_first_not_of("0123456789") != std::string::npos)
    return fail(fmt::format("invalid port in {}", base_url));
  url.host = std::string(host);
  return url;
}

}  // namespace vorn
