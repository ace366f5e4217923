#include "platform/deep_link_hub.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(DeepLinks, PicksTheAppsUrlsFromLaunchArguments) {
  std::vector<std::string> args{"--automation", "vorn://auth?code=1", "VORN:x", "vornx://no", "vorn", "https://a"};
  EXPECT_EQ(deep_link_urls(args, "vorn"), (std::vector<std::string>{"vorn://auth?code=1", "VORN:x"}));
}

TEST(DeepLinks, HoldsUrlsUntilTheFirstSubscriberThenDeliversLive) {
  DeepLinkHub hub;
  hub.deliver({"vorn://one"});
  hub.deliver({});
  hub.deliver({"vorn://two", "vorn://three"});
  std::vector<std::vector<std::string>> first, second;
  hub.subscribe([&](const std::vector<std::string>& urls) { first.push_back(urls); });
  hub.subscribe([&](const std::vector<std::string>& urls) { second.push_back(urls); });
  hub.deliver({"vorn://four"});

  using Events = std::vector<std::vector<std::string>>;
  EXPECT_EQ(first, (Events{{"vorn://one"}, {"vorn://two", "vorn://three"}, {"vorn://four"}}));
  EXPECT_EQ(second, (Events{{"vorn://four"}}));
}

}  // namespace
}  // namespace vorn
