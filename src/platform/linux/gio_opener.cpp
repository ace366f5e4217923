#include "platform/linux/gio_opener.h"

#include <gio/gio.h>

#include <string>

namespace vorn {
namespace {

class GioOpener final : public UrlOpener {
 public:
  Status open(std::string_view url) override {
    GError* raw = nullptr;
    std::string text(url);
    if (g_app_info_launch_default_for_uri(text.c_str(), nullptr, &raw)) return {};
    std::string message = raw ? raw->message : "the default handler could not be launched";
    if (raw) g_error_free(raw);
    return fail(std::move(message));
  }
};

}  // namespace

std::shared_ptr<UrlOpener> make_gio_opener() {
  return std::make_shared<GioOpener>();
}

}  // namespace vorn
