#pragma once
// The deep-link service: URLs of the app's scheme ("vorn://...") given to this process at launch or
// forwarded by a second launch. URLs that arrive before a handler subscribes are held and delivered
// to the first subscriber. Handlers run on the main thread, once per "deep-link://new-url" event,
// with the URLs of that event in order.
#include <functional>
#include <string>
#include <vector>

namespace vorn {

struct DeepLinkService {
  virtual ~DeepLinkService() = default;
  virtual void subscribe(std::function<void(const std::vector<std::string>& urls)> handler) = 0;
};

}  // namespace vorn
