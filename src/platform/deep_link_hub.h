#pragma once
// The deep-link service: URLs of the app's scheme from the launch arguments of this process and of every
// later launch. URLs that arrive before anyone subscribes are held for the first subscriber.
#include <mutex>
#include <string>
#include <vector>

#include "platform/deep_links.h"

namespace vorn {

// The arguments among `args` that are URLs of `scheme` ("vorn:..."), in order.
std::vector<std::string> deep_link_urls(const std::vector<std::string>& args, std::string_view scheme);

class DeepLinkHub final : public DeepLinkService {
 public:
  void subscribe(std::function<void(const std::vector<std::string>& urls)> handler) override;
  // Called on the main thread with the URLs of one launch; an empty list is no event.
  void deliver(std::vector<std::string> urls);

 private:
  std::mutex mutex_;
  std::vector<std::function<void(const std::vector<std::string>&)>> handlers_;
  std::vector<std::vector<std::string>> held_;
};

}  // namespace vorn
