#pragma once
// A deep-link service whose URLs the test delivers by hand.
#include <string>
#include <vector>

#include "platform/deep_links.h"

namespace vorn {

class ManualDeepLinks final : public DeepLinkService {
 public:
  void subscribe(std::function<void(const std::vector<std::string>&)> handler) override {
    handlers_.push_back(std::move(handler));
  }
  void deliver(const std::vector<std::string>& urls) {
    for (auto& handler : handlers_) handler(urls);
  }
  std::size_t subscribers() const { return handlers_.size(); }

 private:
  std::vector<std::function<void(const std::vector<std::string>&)>> handlers_;
};

}  // namespace vorn
