/*
 * Retries session-bus registration up to kAttempts times, 100 ms apart, so a quitting instance has
 * about five seconds to drop the name.
 */
#include "platform/linux/app_registration.h"

namespace vorn::gtk {
namespace {

constexpr int kAttempts = 50;
constexpr gulong kPauseMicroseconds = 100'000;

bool instance_went_away(const GError* error) {
  return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
}

}  // namespace

bool register_application(GApplication* application, GError** error) {
  for (int attempt = 1;; ++attempt) {
    GError* failed = nullptr;
    if (g_application_register(application, nullptr, &failed)) return true;
    if (attempt == kAttempts || !instance_went_away(failed)) {
      // The last error is handed to the caller, who then owns it; errors of earlier attempts are
      // freed.
      g_propagate_error(error, failed);
      return false;
    }
    g_error_free(failed);
    g_usleep(kPauseMicroseconds);
  }
}

}  // namespace vorn::gtk
