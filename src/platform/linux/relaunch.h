#pragma once
// Process control of the desktop app: an installed update starts as a process of its own, detached
// from this one, with no argument and no descriptor of ours beyond standard input and output; this
// process then quits through its normal shutdown. The new process waits for it to end before it
// takes the single-instance name.
#include <functional>

#include "platform/updater.h"

namespace vorn {

inline constexpr const char* kReplacedProcessEnv = "VORN_REPLACES_PID";

class Relaunch : public ProcessControl {
 public:
  explicit Relaunch(std::function<void()> quit) : quit_(std::move(quit)) {}
  Status restart(const std::filesystem::path& executable) override;

 private:
  std::function<void()> quit_;
};

// Starts `executable` with no arguments, in a new session, reparented away from this process (so it
// never becomes our zombie), telling it our process id.
[[nodiscard]] Status start_detached(const std::filesystem::path& executable);

// In a process that Relaunch started: returns once the process it replaces has ended.
void wait_for_replaced_process();

}  // namespace vorn
