/*
 * Keeps one registry of sinks and of named loggers, shared by every target. Standard output is a
 * sink from first use, and init later adds a size-capped file sink both to the registry and to
 * every logger made so far. target creates each logger lazily with the sinks present at that
 * moment. Every sink uses the same UTC pattern, with upper-case level names.
 */
#include "core/log.h"

#include <fmt/format.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <fstream>
#include <map>
#include <mutex>

#include "core/private_files.h"

namespace vorn::log {
namespace {

// Shared by the warning in init and by the note that restart writes into the new file.
std::string not_private_text(const std::filesystem::path& file, const std::string& reason) {
  return fmt::format("the log file {} could not be made private: {}", file.string(), reason);
}

// Keeps one file of at most kMaxLogFileBytes: a write that would pass the limit deletes the file first.
class CappedFileSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit CappedFileSink(std::filesystem::path path) : path_(std::move(path)) { open(); }

  // Whether the file could be made readable by the user only when it was opened.
  const Status& made_private() const { return made_private_; }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    // For example, at size 39,950 an 80-byte line would reach 40,030, which is over the cap, so
    // the file is deleted and recreated and the line becomes its first, after any warning note.
    if (size_ + line.size() > kMaxLogFileBytes) restart(msg);
    write(line);
  }
  void flush_() override { out_.flush(); }

 private:
  void open() {
    std::error_code ec;
    auto existing = std::filesystem::file_size(path_, ec);
    // A file already at or over the cap from an earlier run is removed, so the appends below start
    // from an empty file.
    if (!ec && existing >= kMaxLogFileBytes) std::filesystem::remove(path_, ec);
    made_private_ = make_private_file(path_);
    out_.open(path_, std::ios::app | std::ios::binary);
    // size_ continues from the file's current length, or counts from 0 when a size query failed.
    size_ = ec ? 0 : std::filesystem::file_size(path_, ec);
    if (ec) size_ = 0;
  }
  // Called with the sink's lock held, so a failure is written here rather than logged.
  void restart(const spdlog::details::log_msg& cause) {
    out_.close();
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    auto made = make_private_file(path_);
    out_.open(path_, std::ios::trunc | std::ios::binary);
    size_ = 0;
    if (!made) {
      auto text = not_private_text(path_, made.error());
      // The note goes through the same formatter and write, so its bytes are counted in size_ like
      // any other line.
      spdlog::details::log_msg note(cause.logger_name, spdlog::level::warn, text);
      spdlog::memory_buf_t line;
      formatter_->format(note, line);
      write(line);
    }
  }
  void write(const spdlog::memory_buf_t& line) {
    out_.write(line.data(), static_cast<std::streamsize>(line.size()));
    size_ += line.size();
  }

  std::filesystem::path path_;
  std::ofstream out_;
  std::size_t size_ = 0;
  Status made_private_;
};

class UpperLevelFlag final : public spdlog::custom_flag_formatter {
 public:
  void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override {
    // Indexed by spdlog's level order: trace, debug, info, warn, err, critical, off. Critical is
    // shown as ERROR too.
    static constexpr std::string_view names[] = {"TRACE", "DEBUG", "INFO", "WARN", "ERROR", "ERROR", "OFF"};
    auto name = names[static_cast<int>(msg.level)];
    dest.append(name.data(), name.data() + name.size());
  }
  // The pattern formatter copies its flags through clone, so each copy gets a fresh instance.
  std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<UpperLevelFlag>(); }
};

struct Registry {
  std::mutex mutex;
  std::vector<spdlog::sink_ptr> sinks;
  std::map<std::string, std::shared_ptr<spdlog::logger>> loggers;

  // Standard output is attached from the start, which is why loggers made before init still write
  // somewhere.
  Registry() {
    sinks.push_back(std::make_shared<spdlog::sinks::stdout_sink_mt>());
    style(*sinks.back());
  }

  static void style(spdlog::sinks::sink& sink) {
    auto formatter = std::make_unique<spdlog::pattern_formatter>(spdlog::pattern_time_type::utc);
    // The custom '*' flag prints the upper-case level, so lines read "[date][time][target][LEVEL]
    // message".
    formatter->add_flag<UpperLevelFlag>('*').set_pattern("[%Y-%m-%d][%H:%M:%S][%n][%*] %v");
    sink.set_formatter(std::move(formatter));
  }
};

Registry& registry() {
  // A function-local static is built on first use, and C++ makes that first build thread-safe.
  static Registry r;
  return r;
}

}  // namespace

Status init(const std::filesystem::path& log_file) {
  std::error_code ec;
  // Creates only the folders above the log folder; make_private_dir then handles the log folder
  // itself.
  std::filesystem::create_directories(log_file.parent_path().parent_path(), ec);
  if (ec) return fail(ec.message());
  VORN_TRY_VOID(make_private_dir(log_file.parent_path()));
  auto file = std::make_shared<CappedFileSink>(log_file);
  {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    Registry::style(*file);
    r.sinks.push_back(file);
    // Loggers made before init keep their own sink list, so the file must be pushed into each of
    // them, and into r.sinks for loggers made later.
    for (auto& [name, logger] : r.loggers) logger->sinks().push_back(file);
  }
  // The warning is sent after the registry lock is released, because app() calls target(), which
  // takes the same non-recursive mutex.
  if (const auto& made = file->made_private(); !made) app()->warn(not_private_text(log_file, made.error()));
  return {};
}

std::shared_ptr<spdlog::logger> target(const std::string& name) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  // operator[] inserts an empty pointer for a new name, and that empty pointer is what triggers
  // creation below.
  auto& slot = r.loggers[name];
  if (!slot) {
    slot = std::make_shared<spdlog::logger>(name, r.sinks.begin(), r.sinks.end());
    slot->set_level(spdlog::level::info);
    // Flushing at info, the same as the logger's level, writes every emitted line out at once.
    slot->flush_on(spdlog::level::info);
  }
  return slot;
}

}  // namespace vorn::log
