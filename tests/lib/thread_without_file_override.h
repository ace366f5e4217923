#pragma once
// Tests run as root, and root writes into read-only folders. This takes the calling thread's power to
// override file permissions away for its scope (capabilities are per thread), and gives it back after.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vorn {

class ThreadWithoutFileOverride {
 public:
  ThreadWithoutFileOverride() {
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    active_ = ::syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~ThreadWithoutFileOverride() {
    if (active_) ::syscall(SYS_capset, &header_, saved_);
  }
  ThreadWithoutFileOverride(const ThreadWithoutFileOverride&) = delete;
  ThreadWithoutFileOverride& operator=(const ThreadWithoutFileOverride&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
};

}  // namespace vorn
