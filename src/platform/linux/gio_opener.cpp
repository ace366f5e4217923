#include "platform/linux/gio_opener.h"

#include <gio/gio.h>

#include "platform/linux/gobject_ptr.h"

namespace vorn::gtk {

Status GioOpener::open(std::string_view url) {
  std::string text(url);
  GError* raw = nullptr;
  if (!g_app_info_launch_default_for_uri(text.c_str(), nullptr, &raw)) {
    GErrorPtr error(raw);
    return fail(error ? error->message : "could not open the address");
  }
  return {};
}

}  // namespace vorn::gtk
