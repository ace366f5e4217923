#pragma once
#include <memory>

#include "platform/opener.h"

namespace vorn {

// The failure when the desktop has no program for the address's scheme (no mail program for mailto:);
// the pages tell the user so.
inline constexpr const char* kNoHandlerPrefix = "no application is set up for ";

// Opens addresses with the desktop's default handler through GIO.
std::shared_ptr<UrlOpener> make_gio_opener();

}  // namespace vorn
