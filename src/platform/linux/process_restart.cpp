#include "platform/linux/process_restart.h"

#include <fmt/format.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/log.h"

namespace vorn::gtk {

namespace {

// The process's own children, from the parent field of every process's stat line.
std::vector<pid_t> own_children() {
  std::vector<pid_t> children;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const auto name = entry.path().filename().string();
    if (name.empty() || !std::ranges::all_of(name, [](unsigned char c) { return std::isdigit(c); })) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    if (fields >> state >> parent && parent == ::getpid()) children.push_back(std::stoi(name));
  }
  return children;
}

// The new image starts with no child of the old one (web processes, the audio helper), which it would
// never reap, and with no descriptor but the standard three, whoever opened them.
void leave_nothing_behind() {
  for (pid_t child : own_children()) ::kill(child, SIGKILL);
  while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
  ::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
}

}  // namespace

Status restart_process(const std::vector<std::string>& argv) {
  if (argv.empty()) return fail("cannot restart: the command line is unknown");
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  log::app()->info("restarting");
  log::app()->flush();
  leave_nothing_behind();
  ::execv("/proc/self/exe", args.data());
  return fail(fmt::format("cannot restart: {}", std::strerror(errno)));
}

}  // namespace vorn::gtk
