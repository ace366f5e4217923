#include "core/paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vorn {
namespace {

Result<std::filesystem::path> data_home() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg);
  const char* home = std::getenv("HOME");
  if (!home || !*home) return fail("could not find the home folder (HOME is not set)");
  return std::filesystem::path(home) / ".local" / "share";
}

}  // namespace

Result<std::filesystem::path> app_data_dir() {
  auto base = VORN_TRY(data_home());
  std::error_code ec;
  std::filesystem::create_directories(base, ec);
  if (ec) return fail(ec.message());
  auto dir = base / kAppIdentifier;
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return fail(std::strerror(errno));
  return dir;
}

Result<std::filesystem::path> app_log_file() {
  auto dir = VORN_TRY(app_data_dir());
  return dir / "logs" / (std::string(kProductName) + ".log");
}

}  // namespace vorn
