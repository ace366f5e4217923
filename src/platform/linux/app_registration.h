#pragma once
// Registers the application on the session bus as the one instance, or as a remote of the running one.
#include <gio/gio.h>

namespace vorn::gtk {

// An instance that is quitting still owns the application's name for a moment and then drops it without
// answering: registration is tried again while the error says that the instance it reached went away.
// False with `error` set when registration fails for any other reason, or keeps failing.
bool register_application(GApplication* application, GError** error);

}  // namespace vorn::gtk
