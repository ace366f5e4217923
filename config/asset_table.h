#pragma once
// The embedded page: every file of the built frontend, brotli-compressed, keyed by URL path
// ("/index.html", "/assets/...", ...). The table is generated at build time from frontend/dist.
#include <cstdint>
#include <span>
#include <string_view>

namespace vorn {

struct Asset {
  std::string_view path;
  std::span<const std::uint8_t> body;  // one complete brotli stream
};

class AssetTable {
 public:
  explicit AssetTable(std::span<const Asset> assets) : assets_(assets) {}
  // Exact, case-sensitive look-up of the whole path.
  const Asset* lookup(std::string_view path) const;
  std::size_t size() const { return assets_.size(); }
  std::span<const Asset> all() const { return assets_; }

 private:
  std::span<const Asset> assets_;  // sorted by path
};

// The table linked into the executable (generated source, library vorn_assets).
const AssetTable& embedded_assets();

}  // namespace vorn
