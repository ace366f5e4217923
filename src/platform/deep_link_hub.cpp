/*
 * Picks deep-link URLs out of launch arguments and hands each launch's URLs to every subscriber;
 * URLs that come before any subscriber wait in held_ under the mutex, and handlers run outside the
 * lock.
 */
#include "platform/deep_link_hub.h"

#include <algorithm>
#include <cctype>

namespace vorn {

std::vector<std::string> deep_link_urls(const std::vector<std::string>& args, std::string_view scheme) {
  std::vector<std::string> urls;
  for (const auto& arg : args) {
    // The scheme must be followed at once by ':' and match in any case, so "VORN:x" matches "vorn"
    // but "vornx:y" does not.
    if (arg.size() <= scheme.size() || arg[scheme.size()] != ':') continue;
    bool same = std::equal(scheme.begin(), scheme.end(), arg.begin(),
                           [](char a, char b) { return std::tolower(a) == std::tolower(b); });
    if (same) urls.push_back(arg);
  }
  return urls;
}

void DeepLinkHub::subscribe(std::function<void(const std::vector<std::string>&)> handler) {
  std::vector<std::vector<std::string>> held;
  {
    std::lock_guard lock(mutex_);
    handlers_.push_back(handler);
    // Only the first subscriber takes the held launches; later subscribers get only later
    // deliveries.
    if (handlers_.size() == 1) held.swap(held_);
  }
  for (const auto& urls : held) handler(urls);
}

void DeepLinkHub::deliver(std::vector<std::string> urls) {
  if (urls.empty()) return;
  std::vector<std::function<void(const std::vector<std::string>&)>> handlers;
  {
    std::lock_guard lock(mutex_);
    if (handlers_.empty()) {
      held_.push_back(std::move(urls));
      return;
    }
    handlers = handlers_;
  }
  for (const auto& handler : handlers) handler(urls);
}

}  // namespace vorn
