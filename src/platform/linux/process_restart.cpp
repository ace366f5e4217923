#include "platform/linux/process_restart.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/log.h"

namespace vorn::gtk {

Status restart_process(const std::vector<std::string>& argv) {
  if (argv.empty()) return fail("cannot restart: the command line is unknown");
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  log::app()->info("restarting");
  log::app()->flush();
  // Descriptors of GLib, GDBus and the stores are close-on-exec, so the new image starts clean and can
  // take the single-instance name again.
  ::execv("/proc/self/exe", args.data());
  return fail(fmt::format("cannot restart: {}", std::strerror(errno)));
}

}  // namespace vorn::gtk
