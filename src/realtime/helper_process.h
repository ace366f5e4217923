#pragma once
// A child process with its standard output and error on pipes; standard input is inherited.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/result.h"

namespace vorn {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  ~UniqueFd() { reset(); }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset();

 private:
  int fd_ = -1;
};

// The child's pid until it is reaped. Killing a child that has exited but is not yet reaped is safe:
// its pid cannot be reused before the reap.
class ChildHandle {
 public:
  explicit ChildHandle(pid_t pid) : pid_(pid) {}
  void kill();  // SIGKILL, unless already reaped; failures ignored
  void reap();  // waits for the child's exit, once
  pid_t pid() const { return pid_; }

 private:
  std::mutex mutex_;
  pid_t pid_;
  bool reaped_ = false;
};

struct SpawnedHelper {
  std::shared_ptr<ChildHandle> child;
  UniqueFd stdout_fd;
  UniqueFd stderr_fd;
};

// The error text is the system's.
Result<SpawnedHelper> spawn_helper(const std::filesystem::path& program, const std::vector<std::string>& args);

}  // namespace vorn
