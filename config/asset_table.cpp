/*
 * Finds an asset by binary search over the path-sorted span, giving null unless the whole path
 * matches.
 */
#include "config/asset_table.h"

#include <algorithm>

namespace vorn {

const Asset* AssetTable::lookup(std::string_view path) const {
  auto it = std::ranges::lower_bound(assets_, path, {}, &Asset::path);
  return it != assets_.end() && it->path == path ? &*it : nullptr;
}

}  // namespace vorn
