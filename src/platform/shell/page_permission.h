#pragma once
// What a page may ask the engine for beyond the bridge: the app's own pages may capture audio (the Listen
// view records in the page); nothing else is ever granted, to any page.
#include <string_view>

namespace vorn {

enum class PermissionAsk { audio_capture, video_capture, other };

[[nodiscard]] bool allow_page_permission(PermissionAsk ask, std::string_view page_uri);

}  // namespace vorn
