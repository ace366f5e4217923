/*
 * Attaches a 256-line ring-buffer sink to one named log target while the object lives, so a test
 * can read back the formatted lines that target wrote meanwhile. The destructor takes the sink off
 * again. Copying is deleted so that only one object ever detaches that sink.
 */
#pragma once
// Captures the lines that one log target writes while it lives.
#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/log.h"

namespace vorn {

class LogCapture {
 public:
  explicit LogCapture(const std::string& target = "app_lib::shortcuts")
      : logger_(log::target(target)), sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)) {
    logger_->sinks().push_back(sink_);
  }
  ~LogCapture() {
    auto& sinks = logger_->sinks();
    // Erases only this object's sink by pointer, leaving every other sink on the shared logger in
    // place.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const { return sink_->last_formatted(); }
  // Lines holding `text`.
  std::vector<std::string> matching(const std::string& text) const {
    std::vector<std::string> out;
    for (const auto& line : lines())
      if (line.find(text) != std::string::npos) out.push_back(line);
    return out;
  }

 private:
  std::shared_ptr<spdlog::logger> logger_;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

}  // namespace vorn
