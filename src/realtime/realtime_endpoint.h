#pragma once
// Where the realtime provider is and how long its connection may stay silent.
#include <chrono>
#include <optional>
#include <string>

#include "core/result.h"

namespace vorn {

struct RealtimeEndpoint {
  std::string base_url;                                 // "wss://host[:port]"; the path and model query are added
  std::optional<std::string> ca_file;                   // an extra trust anchor, on top of the system's
  std::chrono::milliseconds handshake_timeout{20'000};  // TCP, TLS and WebSocket handshakes, and the close
  std::chrono::milliseconds idle_timeout{30'000};       // no frame for this long ends the connection;
                                                        // a ping goes out at half of it
};

// The provider of the build; in the automation mode only, VORN_TEST_REALTIME_URL and VORN_TEST_CA_FILE
// replace the address and add a CA file.
RealtimeEndpoint realtime_endpoint(bool automation_mode);

struct WebSocketUrl {
  std::string host;
  std::string port;
  std::string target;  // "/v1/realtime?model=gpt-realtime-mini"
};
// Parses "wss://host[:port]" (IPv6 hosts in brackets) and appends the realtime path.
Result<WebSocketUrl> realtime_url(const std::string& base_url);

}  // namespace vorn
