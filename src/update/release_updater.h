#pragma once
// The updater of this build: the manifest and the package over HTTPS (TLS verified, no redirects),
// the minisign check against the build's key, and the atomic replacement of the installed tree.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/updater.h"

namespace vorn {

// Puts the package's tree in place of the installed `tree` as `version` and returns the new tree's
// executable; the folder of `running_executable` is never removed. In the app, the tree swap of the
// Linux layer (platform/linux/release_tree.h).
using TreeSwap = std::function<Result<std::filesystem::path>(
    std::string_view package, const std::filesystem::path& tree, const std::string& version,
    const std::filesystem::path& running_executable)>;

struct UpdaterSettings {
  std::string endpoint;    // https address of latest.json
  std::string public_key;  // base64 of the two-line minisign public-key file
  std::string current_version;
  std::optional<std::string> ca_file;  // the only trust anchor instead of the system's (tests)
  // The tree an install replaces; none when this copy does not run from a release package's tree.
  std::optional<std::filesystem::path> install_tree;
  std::uint64_t max_package_bytes = 512ull << 20;
  std::chrono::seconds manifest_timeout{30};
  std::chrono::seconds download_timeout{20 * 60};
  std::filesystem::path running_executable = "/proc/self/exe";  // its folder is never removed
  TreeSwap swap_tree;
};

class ReleaseUpdater : public Updater {
 public:
  explicit ReleaseUpdater(UpdaterSettings settings) : settings_(std::move(settings)) {}
  Result<std::optional<UpdateOffer>> check() override;
  Result<std::string> download(const UpdateOffer& offer, const ChunkObserver& on_chunk) override;
  Status verify(const UpdateOffer& offer, std::string_view package) override;
  Result<std::filesystem::path> install(const UpdateOffer& offer, std::string_view package) override;

 private:
  Result<std::filesystem::path> tree() const;

  UpdaterSettings settings_;
};

// The updaters of this build: its endpoint and key, this process's version and tree. With either setting
// empty every updater it gives is refused with a text saying updates are off. In the automation mode
// only, VORN_TEST_UPDATE_URL, VORN_TEST_UPDATE_PUBKEY and VORN_TEST_CA_FILE stand in for them.
UpdaterSource build_updater_source(bool automation, std::optional<std::filesystem::path> install_tree,
                                   TreeSwap swap_tree);

}  // namespace vorn
