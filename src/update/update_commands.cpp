/*
 * Binds the check_for_update and install_update commands to the shared UpdateServices. check
 * reports whether a newer version exists. install takes the installing flag, re-checks, downloads
 * with progress events, verifies and installs. It then announces readiness and restarts into the
 * new executable. An InstallSlot releases the flag on every early return, and only a successful
 * restart keeps it set.
 */
#include "update/update_commands.h"

#include <fmt/format.h>

#include <limits>

#include "core/dispatcher.h"
#include "core/log.h"
#include "core/native_events.h"

namespace vorn {
namespace {

// A text in double quotes with quotes, backslashes and control characters escaped, as the log shows it.
std::string debug_quoted(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (c < 0x20 || c == 0x7F)
          out += fmt::format("\\u{{{:x}}}", c);
        else
          out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

Result<Json> check_for_update(UpdateServices& services, App&, const CommandCall&) {
  auto updater = VORN_TRY(services.updaters());
  auto offer = VORN_TRY(updater->check());
  // When there is no newer version, the answer has available false and a null version and body.
  if (!offer) return Json{{"available", false}, {"version", nullptr}, {"body", nullptr}};
  log::app()->info("🩺 check_for_update: raw update.version={} current_version={} body={}",
                   debug_quoted(offer->version), debug_quoted(offer->current_version),
                   offer->notes ? "Some(" + debug_quoted(*offer->notes) + ")" : "None");
  return Json{
      {"available", true}, {"version", offer->version}, {"body", offer->notes ? Json(*offer->notes) : Json(nullptr)}};
}

// The flag of a running install, given back when the install fails; a successful one keeps it, as
// the process is quitting into the new version.
class InstallSlot {
 public:
  explicit InstallSlot(std::atomic<bool>& installing) : installing_(installing) {}
  InstallSlot(const InstallSlot&) = delete;
  InstallSlot& operator=(const InstallSlot&) = delete;
  ~InstallSlot() {
    if (!kept_) installing_ = false;
  }
  void keep() { kept_ = true; }

 private:
  std::atomic<bool>& installing_;
  bool kept_ = false;
};

// Reports "update:ready" only once the package verified and installed, and the restart comes last.
Result<Json> install_update(UpdateServices& services, App& app, const CommandCall&) {
  // exchange returns the previous value, so a second concurrent call sees true and fails before
  // its slot exists, leaving the running install's flag set.
  if (services.installing.exchange(true)) return fail("An update is already being installed");
  InstallSlot slot(services.installing);
  auto updater = VORN_TRY(services.updaters());
  auto offer = VORN_TRY(updater->check());
  if (!offer) return fail("No update available");
  std::uint64_t received = 0;
  auto package = VORN_TRY(updater->download(*offer, [&](std::size_t chunk, std::optional<std::uint64_t> total) {
    received += chunk;
    // received accumulates across chunks, so each event carries the total progress.
    auto percent = download_percent(received, total);
    app.events.emit_to_all(native_event::update_progress, Json{{"percent", percent ? Json(*percent) : Json(nullptr)}});
  }));
  VORN_TRY_VOID(updater->verify(*offer, package));
  auto executable = VORN_TRY(updater->install(*offer, package));
  // Emitted only after verify and install succeeded; if the restart then fails, the slot releases
  // the flag.
  app.events.emit_to_all(native_event::update_ready, Json(nullptr));
  VORN_TRY_VOID(services.process->restart(executable));
  slot.keep();
  return Json(nullptr);
}

}  // namespace

std::optional<std::uint32_t> download_percent(std::uint64_t received, std::optional<std::uint64_t> total) {
  if (!total) return std::nullopt;
  // Example: 50 of 200 bytes gives 25. A zero total gives infinity, which saturates, or NaN when
  // nothing was received.
  double percent = static_cast<double>(received) * 100.0 / static_cast<double>(*total);
  constexpr double kMax = std::numeric_limits<std::uint32_t>::max();
  // Written as a negated comparison so that NaN also yields 0.
  if (!(percent > 0)) return 0;
  if (percent >= kMax) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(percent);
}

void register_update_commands(Dispatcher& dispatcher, UpdateServices& services) {
  dispatcher.bind("check_for_update", over(services, check_for_update));
  dispatcher.bind("install_update", over(services, install_update));
}

}  // namespace vorn
