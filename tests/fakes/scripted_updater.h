/*
 * Plays an UpdateScript back through the Updater interface. Each of check, download, verify and
 * install first logs its name under the shared mutex, then returns its scripted error if one is
 * set, or else its scripted value. download also raises downloading_, wakes waiters and blocks
 * while held_ is set. A test therefore calls hold(), starts an install, calls
 * wait_until_downloading() and only then calls release(). RecordingProcessControl keeps each
 * restart target under its own mutex.
 */
#pragma once
// An updater that plays a scripted release: the offer, the chunks of its download and the outcome of
// each step, recording the steps in order. A held download waits until released, so a test can run a
// second install beside it.
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/updater.h"

namespace vorn {

// An unset error lets its step succeed; an unset offer makes check answer that there is no update.
struct UpdateScript {
  std::optional<UpdateOffer> offer;
  std::vector<std::size_t> chunks;
  std::optional<std::uint64_t> total;
  std::optional<std::string> check_error, download_error, verify_error, install_error;
  std::filesystem::path installed_executable = "/home/user/.local/lib/vorn/vorn";
};

class ScriptedUpdater final : public Updater {
 public:
  explicit ScriptedUpdater(UpdateScript script) : script_(std::move(script)) {}

  Result<std::optional<UpdateOffer>> check() override {
    step("check");
    if (script_.check_error) return fail(*script_.check_error);
    return script_.offer;
  }
  Result<std::string> download(const UpdateOffer&, const ChunkObserver& on_chunk) override {
    step("download");
    {
      std::unique_lock lock(mutex_);
      downloading_ = true;
      changed_.notify_all();
      // Notifies before waiting, so wait_until_downloading wakes even while this download stays
      // held. The predicate lets a download that starts after release() pass straight through.
      changed_.wait(lock, [&] { return !held_; });
    }
    // The scripted error is returned only after the hold ends, so a held download that is set to
    // fail still waits for release().
    if (script_.download_error) return fail(*script_.download_error);
    std::string package;
    // With chunks {3, 5} the observer sees (3, total) then (5, total), and the package is 8 bytes
    // of 'p'.
    for (auto size : script_.chunks) {
      package.append(size, 'p');
      on_chunk(size, script_.total);
    }
    return package;
  }
  Status verify(const UpdateOffer&, std::string_view) override {
    step("verify");
    if (script_.verify_error) return fail(*script_.verify_error);
    return {};
  }
  Result<std::filesystem::path> install(const UpdateOffer&, std::string_view) override {
    step("install");
    if (script_.install_error) return fail(*script_.install_error);
    return script_.installed_executable;
  }

  // Takes effect only for downloads that reach the wait after this call, so call it before
  // starting the install.
  void hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
  }
  void release() {
    std::lock_guard lock(mutex_);
    held_ = false;
    changed_.notify_all();
  }
  void wait_until_downloading() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return downloading_; });
  }
  std::vector<std::string> steps() const {
    std::lock_guard lock(mutex_);
    return steps_;
  }

 private:
  void step(const char* name) {
    std::lock_guard lock(mutex_);
    steps_.push_back(name);
  }
  UpdateScript script_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false, downloading_ = false;
  std::vector<std::string> steps_;
};

// Records each restart instead of replacing the process.
class RecordingProcessControl final : public ProcessControl {
 public:
  Status restart(const std::filesystem::path& executable) override {
    std::lock_guard lock(mutex_);
    restarts_.push_back(executable);
    return {};
  }
  std::vector<std::filesystem::path> restarts() const {
    std::lock_guard lock(mutex_);
    return restarts_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::filesystem::path> restarts_;
};

}  // namespace vorn
