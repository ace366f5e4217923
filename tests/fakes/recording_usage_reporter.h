#pragma once
// A usage reporter that keeps every report and answers as the test scripts it (success by default).
#include <functional>
#include <mutex>
#include <vector>

#include "realtime/live_session.h"

namespace vorn {

class RecordingUsageReporter final : public LiveUsageReporter {
 public:
  explicit RecordingUsageReporter(std::function<Status(const LiveUsage&)> answer = {}) : answer_(std::move(answer)) {}

  Status report(const LiveUsage& usage) override {
    std::lock_guard lock(mutex_);
    reports_.push_back(usage);
    return answer_ ? answer_(usage) : Status{};
  }
  std::vector<LiveUsage> reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
  }

 private:
  std::function<Status(const LiveUsage&)> answer_;
  mutable std::mutex mutex_;
  std::vector<LiveUsage> reports_;
};

// Audio sources that answer each start as the test scripts them.
class ScriptedAudioSources final : public LiveAudioSources {
 public:
  using Answer = std::function<Result<AudioSourceHandle>(const std::optional<std::string>& source)>;
  explicit ScriptedAudioSources(Answer answer) : answer_(std::move(answer)) {}
  Result<AudioSourceHandle> start(const SessionTicket&, const std::optional<std::string>& source) override {
    return answer_(source);
  }

 private:
  Answer answer_;
};

}  // namespace vorn
