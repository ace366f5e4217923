/*
 * Opens an address with the desktop's default application through GIO, after cutting a mail link
 * down to its plain fields.
 */
#include "platform/linux/gio_opener.h"

#include <gio/gio.h>

#include <string>

#include "platform/link_parts.h"
#include "platform/linux/gobject_ptr.h"

namespace vorn {
namespace {

class GioOpener final : public UrlOpener {
 public:
  Status open(std::string_view url) override {
    gtk::GErrorPtr error;
    std::string text = with_plain_mail_fields(url);
    Owned<char, g_free> scheme(g_uri_parse_scheme(text.c_str()));
    // Only an address with a parsable scheme is checked for a default handler; anything else goes
    // straight to the launch, whose error text or a fallback is returned.
    if (scheme) {
      gtk::GObjectPtr<GAppInfo> handler(g_app_info_get_default_for_uri_scheme(scheme.get()));
      if (!handler) return fail(std::string(kNoHandlerPrefix) + scheme.get() + " links");
    }
    if (g_app_info_launch_default_for_uri(text.c_str(), nullptr, gtk::GErrorOut(error))) return {};
    return fail(error ? error->message : "the default handler could not be launched");
  }
};

}  // namespace

std::shared_ptr<UrlOpener> make_gio_opener() {
  return std::make_shared<GioOpener>();
}

}  // namespace vorn
