/*
 * Each op logs its entry first and only then applies its scripted failure. Closing ops go on to
 * hide the window only when no failure is set, so a failed op still appears in the log but leaves
 * the window as it was.
 */
#pragma once
// The window-layer operations of the shortcuts, recorded as "op label" in order; the closing ones hide
// the window in the RecordingWindows given. `fail` makes an op answer that text.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fakes/recording_windows.h"
#include "shortcuts/shortcut_window_actions.h"

namespace vorn {

class RecordingWindowActions final : public ShortcutWindowActions {
 public:
  explicit RecordingWindowActions(std::shared_ptr<RecordingWindows> windows) : windows_(std::move(windows)) {}

  Status close_overlay_window(std::string_view label) override {
    VORN_TRY_VOID(record("close_overlay", label));
    return windows_->hide(label);
  }
  Status hide_listen_window() override {
    VORN_TRY_VOID(record("hide_listen", "listen"));
    return windows_->hide("listen");
  }
  Status hide_input_window() override { return hide_docked("hide_input", "input"); }
  Status hide_context_window() override { return hide_docked("hide_context", "context"); }
  // These ops only log; with an empty label the entry is the op name alone.
  Status hide_app() override { return record("hide_app", ""); }
  Status show_app() override { return record("show_app", ""); }
  Status open_window(std::string_view label) override { return record("open", label); }

  std::vector<std::string> log() const {
    std::lock_guard lock(mutex_);
    return log_;
  }
  // Waits until `count` records exist.
  bool wait_for(std::size_t count) {
    std::unique_lock lock(mutex_);
    // Gives false if the count is not reached within ten seconds, so a test fails instead of
    // hanging.
    return recorded_.wait_for(lock, std::chrono::seconds(10), [&] { return log_.size() >= count; });
  }

  // Keys are op names as passed to record, such as hide_input, not window labels; the value is
  // returned as the error text.
  std::map<std::string, std::string> fail;  // op → error text

 private:
  Status hide_docked(const std::string& op, std::string_view label) {
    VORN_TRY_VOID(record(op, label));
    return windows_->hide(label);
  }
  Status record(const std::string& op, std::string_view label) {
    std::lock_guard lock(mutex_);
    log_.push_back(label.empty() ? op : op + " " + std::string(label));
    recorded_.notify_all();
    // The entry and the notification come before this check, which is why a failing op is still
    // logged and waiters still wake.
    if (auto it = fail.find(op); it != fail.end()) return std::unexpected(it->second);
    return {};
  }

  std::shared_ptr<RecordingWindows> windows_;
  mutable std::mutex mutex_;
  std::condition_variable recorded_;
  std::vector<std::string> log_;
};

}  // namespace vorn
