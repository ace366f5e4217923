#pragma once
// Starting a child process from one spec (program, arguments, standard streams, environment). An owned
// child is killed and reaped when its owner goes; a detached one is reparented away at once.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/unique_fd.h"
#include "platform/program_launch.h"

namespace vorn {

// What one of the child's standard streams is connected to.
struct ChildStream {
  enum class Kind { inherited, null, pipe, descriptor };
  Kind kind = Kind::inherited;
  int fd = -1;  // for `descriptor`: ours, of which the child gets a copy

  static ChildStream inherited() { return {}; }
  static ChildStream null() { return {Kind::null}; }
  static ChildStream pipe() { return {Kind::pipe}; }
  static ChildStream descriptor(int fd) { return {Kind::descriptor, fd}; }
};

enum class ChildLife {
  owned,     // ours until reaped: killed and reaped when its ChildProcess goes
  detached,  // in a session of its own and reparented away from this process: never our zombie
};

struct ChildSpec {
  std::filesystem::path program;  // also the child's argv[0]
  std::vector<std::string> args;
  std::vector<std::string> environment = inherited_environment();  // "NAME=value" entries
  ChildStream input, output, error;
  ChildLife life = ChildLife::owned;
};

// A started child's pid until it is reaped. Killing a child that has exited but is not yet reaped is
// safe: its pid cannot be reused before the reap. Kill and reap may come from different threads.
class ChildProcess {
 public:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();  // kills the child unless it is reaped, then reaps it

  pid_t pid() const { return pid_; }
  void kill();  // SIGKILL, unless already reaped
  // Waits for the child's end and reaps it, once; gives its wait status (later calls give the same).
  int reap();

 private:
  std::mutex mutex_;
  pid_t pid_;
  std::optional<int> status_;  // set once reaped
};

struct Child {
  std::unique_ptr<ChildProcess> process;  // none for a detached child
  UniqueFd input, output, error;          // our ends of the streams that are pipes
};

// Starts the child with no descriptor of ours beyond its three standard streams. Fails with the
// system's reason when the program cannot be started (a failed exec included).
[[nodiscard]] Result<Child> spawn_child(const ChildSpec& spec);

}  // namespace vorn
