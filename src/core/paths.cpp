/*
 * Works out where the app keeps its data: the XDG data home when it is set to an absolute path,
 * else ~/.local/share, with a private app folder under it that also holds the log file.
 */
#include "core/paths.h"

#include <cstdlib>

#include "core/private_files.h"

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
  // The shared base keeps its default permissions; only the app's own folder below it is made
  // private.
  std::filesystem::create_directories(base, ec);
  if (ec) return fail(ec.message());
  auto dir = base / kAppIdentifier;
  VORN_TRY_VOID(make_private_dir(dir));
  return dir;
}

Result<std::filesystem::path> app_log_file() {
  auto dir = VORN_TRY(app_data_dir());
  return dir / "logs" / (std::string(kProductName) + ".log");
}

}  // namespace vorn
