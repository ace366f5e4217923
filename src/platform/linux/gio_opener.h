#pragma once
#include "platform/opener.h"

namespace vorn::gtk {

// The desktop's default handler through GIO.
class GioOpener final : public UrlOpener {
 public:
  Status open(std::string_view url) override;
};

}  // namespace vorn::gtk
