#pragma once
// Turns every event of the realtime service into session changes and page events.
#include <optional>
#include <string>
#include <string_view>

#include "realtime/live_session.h"
#include "realtime/realtime_session.h"

namespace vorn {

struct App;

struct ReaderContext {
  App& app;
  std::shared_ptr<SessionListening> listening;  // empty: transcripts as received, no detection or reports
  SessionTicket ticket;
  std::string language;  // kept for every session.update the service asks for
  std::optional<std::string> instructions;
};

// One text message from the service. Anything that is not a known event is ignored.
void handle_server_event(const ReaderContext& reader, std::string_view text);

// The service closed the connection or reading failed.
void handle_end_of_connection(const ReaderContext& reader);

// Whole milliseconds since `instant`, 0 when it lies ahead; nullopt without an instant.
std::optional<std::uint64_t> elapsed_ms(const std::optional<MonoInstant>& instant);
std::uint64_t now_epoch_ms();

}  // namespace vorn
