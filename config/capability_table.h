#pragma once
// Which shell operations ("plugin:GROUP|OP") pages may call, fixed at build time. Application commands
// are not in here: every page of the app may call those.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace vorn {

enum class PageOrigin { local, remote };  // local: served from the embedded bundle

struct Grant {
  PageOrigin origin = PageOrigin::local;
  std::vector<std::string> windows;  // label patterns of the calling window; "*" matches every label
  bool own_window_only = false;      // the operation may act on the calling window only
};

class CapabilityTable {
 public:
  explicit CapabilityTable(std::map<std::string, std::vector<Grant>, std::less<>> grants)
      : grants_(std::move(grants)) {}

  // The app's table.
  static const CapabilityTable& fixed();

  // Admits `operation` called by a page of `origin` in window `caller`, acting on window `target`,
  // or fails with "Command {} not allowed by ACL".
  [[nodiscard]] Status check(std::string_view operation, PageOrigin origin, std::string_view caller,
                             std::string_view target) const;
  bool contains(std::string_view operation) const { return grants_.contains(operation); }
  std::vector<std::string> operations() const;

 private:
  std::map<std::string, std::vector<Grant>, std::less<>> grants_;
};

std::string not_allowed_by_acl(std::string_view name);

}  // namespace vorn
