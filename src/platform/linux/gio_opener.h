#pragma once
#include <memory>

#include "platform/opener.h"

namespace vorn {

// Opens addresses with the desktop's default handler through GIO.
std::shared_ptr<UrlOpener> make_gio_opener();

}  // namespace vorn
