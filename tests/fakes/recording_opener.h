#pragma once
// A URL opener that records what it was asked to open, and can be made to fail.
#include <optional>
#include <string>
#include <vector>

#include "platform/opener.h"

namespace vorn {

class RecordingOpener final : public UrlOpener {
 public:
  Status open(std::string_view url) override {
    if (error) return fail(*error);
    opened.emplace_back(url);
    return {};
  }
  std::vector<std::string> opened;
  std::optional<std::string> error;
};

}  // namespace vorn
