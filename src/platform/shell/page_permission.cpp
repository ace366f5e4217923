/*
 * Grants only audio capture, and only to a page whose origin is exactly the app's own.
 */
#include "platform/shell/page_permission.h"

#include "platform/shell/bridge_request.h"

namespace vorn {

bool allow_page_permission(PermissionAsk ask, std::string_view page_uri) {
  return ask == PermissionAsk::audio_capture && is_app_origin(page_uri);
}

}  // namespace vorn
