#pragma once
// The key-value store facility: small JSON files of values by key, one shared store per file for the
// life of the process. A store starts from its file (empty when the file is missing or unreadable),
// writes it on an explicit save, and on its own a fixed delay after a change.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "core/json.h"
#include "core/result.h"
#include "core/runtime.h"

namespace vorn {

class KvStore : public std::enable_shared_from_this<KvStore> {
 public:
  KvStore(std::filesystem::path file, std::chrono::milliseconds autosave_delay, Runtime& runtime);
  // A change not yet written is written now.
  ~KvStore();
  KvStore(const KvStore&) = delete;
  KvStore& operator=(const KvStore&) = delete;

  const std::filesystem::path& file() const { return file_; }
  [[nodiscard]] std::optional<Json> get(std::string_view key) const;
  // Replaces the value in memory at once and schedules the automatic save.
  void set(std::string_view key, Json value);
  // Cancels a pending automatic save and writes the whole store before returning.
  [[nodiscard]] Status save();
  // Writes a change not yet written, if any.
  [[nodiscard]] Status flush();

 private:
  void autosave(std::uint64_t generation);
  Status write_locked();

  const std::filesystem::path file_;
  const std::chrono::milliseconds delay_;
  Runtime& runtime_;
  mutable std::mutex mutex_;
  Json data_ = Json::object();
  bool pending_ = false;
  std::uint64_t generation_ = 0;
};

class KvStoreFacility {
 public:
  using FolderFn = std::function<Result<std::filesystem::path>()>;
  // Relative names are resolved against the folder that `folder` gives (the app data folder by default).
  explicit KvStoreFacility(Runtime& runtime, FolderFn folder = {});

  // The store of that file; the first open reads it and fixes its delay, later opens share it.
  [[nodiscard]] Result<std::shared_ptr<KvStore>> open(const std::filesystem::path& name,
                                                      std::chrono::milliseconds autosave_delay);
  // Writes every store's unwritten change now, the last step of shutdown (the automatic saves stop with the runtime).
  [[nodiscard]] Status flush();

 private:
  Runtime& runtime_;
  FolderFn folder_;
  std::mutex mutex_;
  std::map<std::filesystem::path, std::shared_ptr<KvStore>> stores_;
};

}  // namespace vorn
