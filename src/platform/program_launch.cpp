#include "platform/program_launch.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

extern char** environ;

namespace vorn {

namespace {

// Closes every descriptor from 3 up except `keep`, in a child after fork (async-signal-safe).
void close_inherited(int keep) {
  if (keep > 3) ::syscall(SYS_close_range, 3u, static_cast<unsigned>(keep - 1), 0u);
  ::syscall(SYS_close_range, static_cast<unsigned>(keep + 1), ~0u, 0u);
}

}  // namespace

std::optional<std::filesystem::path> find_program(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::string_view folders(path);
  while (true) {
    auto end = folders.find(':');
    auto folder = folders.substr(0, end);
    // Only absolute folders: an empty or relative entry would run whatever the current folder holds.
    if (folder.starts_with('/')) {
      auto candidate = std::filesystem::path(folder) / name;
      std::error_code ec;
      if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (end == std::string_view::npos) return std::nullopt;
    folders.remove_prefix(end + 1);
  }
}

std::vector<std::string> inherited_environment() {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
  return environment;
}

namespace {

constexpr std::string_view kHelperVariables[] = {"HOME",
                                                 "PATH",
                                                 "TZ",
                                                 "LANG",
                                                 "LANGUAGE",
                                                 "XDG_RUNTIME_DIR",
                                                 "XDG_CONFIG_HOME",
                                                 "XDG_CACHE_HOME",
                                                 "XDG_DATA_DIRS",
                                                 "XDG_CONFIG_DIRS",
                                                 "ASAN_OPTIONS",
                                                 "UBSAN_OPTIONS",
                                                 "LSAN_OPTIONS"};
constexpr std::string_view kHelperPrefixes[] = {"LC_", "PULSE_"};

bool reaches_helpers(std::string_view entry) {
  auto name = entry.substr(0, entry.find('='));
  return std::ranges::find(kHelperVariables, name) != std::end(kHelperVariables) ||
         std::ranges::any_of(kHelperPrefixes, [name](std::string_view prefix) { return name.starts_with(prefix); });
}

}  // namespace

std::vector<std::string> helper_environment() {
  auto environment = inherited_environment();
  std::erase_if(environment, [](const std::string& entry) { return !reaches_helpers(entry); });
  return environment;
}

Status launch_detached(const std::filesystem::path& program, const std::vector<std::string>& args,
                       std::vector<std::string> environment) {
  // Everything the children use is built before fork: after it only async-signal-safe calls run.
  std::vector<std::string> argv_text{program.string()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> env;
  for (auto& e : environment) env.push_back(e.data());
  env.push_back(nullptr);

  int report[2];  // the grandchild writes errno here when exec fails; exec closes it (close-on-exec)
  if (::pipe2(report, O_CLOEXEC) != 0) return fail(std::strerror(errno));
  pid_t child = ::fork();
  if (child < 0) {
    int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return fail(std::strerror(error));
  }
  if (child == 0) {
    // The child only makes the grandchild and ends, so the program is reparented away from us at once
    // and never becomes our zombie; we reap the child right here.
    ::setsid();
    pid_t grandchild = ::fork();
    if (grandchild == 0) {
      int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (input >= 0) ::dup2(input, STDIN_FILENO);
      close_inherited(report[1]);
      ::execve(argv[0], argv.data(), env.data());
      int error = errno;
      [[maybe_unused]] auto written = ::write(report[1], &error, sizeof error);
      ::_exit(127);
    }
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int exec_error = 0;
  ssize_t got;
  while ((got = ::read(report[0], &exec_error, sizeof exec_error)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail("the new process could not be made");
  if (got == sizeof exec_error) return fail(std::strerror(exec_error));
  return {};
}

}  // namespace vorn
