#pragma once
// Logging with module targets ("app_lib", "app_lib::shortcuts", "app_lib::resume", ...). Lines read
// "[2026-12-15][20:55:39][app_lib][INFO] message", in UTC, on standard output and in the log file.
#include <spdlog/logger.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/result.h"

namespace vorn::log {

inline constexpr std::size_t kMaxLogFileBytes = 40'000;

// Adds the log file (created with its folder when missing) beside standard output. Until this runs,
// loggers write to standard output only.
[[nodiscard]] Status init(const std::filesystem::path& log_file);

// The logger of a target; cheap to call repeatedly.
std::shared_ptr<spdlog::logger> target(const std::string& name);

inline std::shared_ptr<spdlog::logger> app() {
  return target("app_lib");
}

}  // namespace vorn::log
