#pragma once
// The updater facility: the release manifest, the download, the signature check and the install of a
// release package; and process control, which starts the installed version in place of this one.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace vorn {

struct UpdateOffer {
  std::string version;          // offered
  std::string current_version;  // running now
  std::optional<std::string> notes;
  std::string url;        // of the package
  std::string signature;  // minisign signature of the package
  std::optional<std::uint64_t> size;
};

// Called once per received chunk with its length, and the total length when the server gave one.
using ChunkObserver = std::function<void(std::size_t chunk, std::optional<std::uint64_t> total)>;

class Updater {
 public:
  virtual ~Updater() = default;
  // Nothing when the manifest offers no newer version.
  [[nodiscard]] virtual Result<std::optional<UpdateOffer>> check() = 0;
  // The whole package, held in memory.
  [[nodiscard]] virtual Result<std::string> download(const UpdateOffer& offer, const ChunkObserver& on_chunk) = 0;
  // Fails unless the package is signed by the build's key as the offered version for this platform.
  [[nodiscard]] virtual Status verify(const UpdateOffer& offer, std::string_view package) = 0;
  // Replaces the installed tree with the package's, which must hold the offered version; returns the new
  // tree's executable.
  [[nodiscard]] virtual Result<std::filesystem::path> install(const UpdateOffer& offer, std::string_view package) = 0;
};

// Makes an updater from the build's settings, or says why there is none (updates off).
using UpdaterSource = std::function<Result<std::unique_ptr<Updater>>()>;

class ProcessControl {
 public:
  virtual ~ProcessControl() = default;
  // Starts `executable` in place of this process, which then quits; fails when it could not be started.
  [[nodiscard]] virtual Status restart(const std::filesystem::path& executable) = 0;
};

}  // namespace vorn
