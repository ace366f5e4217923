#pragma once
// The computer's audio output as the live session's audio source, through our `audiotee` helper: one
// task forwards its output as append messages, one copies its diagnostics into the log.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/result.h"
#include "platform/resource_path.h"
#include "realtime/realtime_session.h"

namespace vorn {

struct App;

inline constexpr const char* kAudioteeResource = "native-bin/audiotee";
inline constexpr std::chrono::seconds kSystemAudioNoSignalDelay{5};

// Launches the helper (found by `resources`) with "--sample-rate 24000" and starts its two tasks. The handle kills the
// helper (signal) and reaps it. The error text is the reason, which the caller logs.
Result<AudioSourceHandle> start_system_audio(App& app, const SessionTicket& ticket, const ResourceResolver& resources);

// The lines of one diagnostics read: split at LF, a CR before the LF removed, no empty last line.
std::vector<std::string> diagnostic_lines(std::string_view text);

}  // namespace vorn
