/*
 * Keeps each store's JSON object in memory behind its mutex and writes the whole object to its
 * file in one atomic write. set marks the store pending and starts a timer on the runtime's io
 * context; save, flush, the latest timer and the destructor each clear pending and write. The
 * facility keeps one shared store per normalized path.
 */
#include "platform/kv_store.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <fstream>
#include <sstream>

#include "core/log.h"
#include "core/paths.h"
#include "platform/atomic_file.h"

namespace vorn {

namespace {

// The file's object, or an empty one when the file is missing, unreadable or not a JSON object.
Json load_object(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Json::object();
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = Json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  return parsed.is_object() ? parsed : Json::object();
}

}  // namespace

KvStore::KvStore(std::filesystem::path file, std::chrono::milliseconds autosave_delay, Runtime& runtime)
    : file_(std::move(file)), delay_(autosave_delay), runtime_(runtime) {
  remove_stale_temp_files(file_);
  data_ = load_object(file_);
}

KvStore::~KvStore() {
  (void)flush();
}

Status KvStore::flush() {
  std::lock_guard lock(mutex_);
  if (!pending_) return {};
  pending_ = false;
  return write_locked();
}

std::optional<Json> KvStore::get(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = data_.find(key);
  if (it == data_.end()) return std::nullopt;
  return *it;
}

void KvStore::set(std::string_view key, Json value) {
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    data_[std::string(key)] = std::move(value);
    pending_ = true;
    // Example: two sets in a row give generations 1 and 2; the first timer then finds generation_
    // at 2 and does nothing, and the second writes both changes.
    generation = ++generation_;
  }
  // Each change gets its own timer; only the latest change's timer still finds its generation current.
  auto timer = std::make_shared<boost::asio::steady_timer>(runtime_.io(), delay_);
  // The store is captured only weakly, so a timer firing after the store is gone does nothing;
  // weak_from_this needs shared_ptr ownership, which the facility gives.
  timer->async_wait([timer, weak = weak_from_this(), generation](const boost::system::error_code& ec) {
    if (ec) return;
    if (auto self = weak.lock()) self->autosave(generation);
  });
}

Status KvStore::save() {
  std::lock_guard lock(mutex_);
  pending_ = false;
  return write_locked();
}

void KvStore::autosave(std::uint64_t generation) {
  std::lock_guard lock(mutex_);
  if (!pending_ || generation != generation_) return;
  pending_ = false;
  if (auto written = write_locked(); !written) log::target("app_lib")->error("{}", written.error());
}

Status KvStore::write_locked() {
  return write_file_atomically(file_, data_.dump(2) + "\n");
}

KvStoreFacility::KvStoreFacility(Runtime& runtime, FolderFn folder)
    : runtime_(runtime), folder_(folder ? std::move(folder) : FolderFn(app_data_dir)) {}

Result<std::shared_ptr<KvStore>> KvStoreFacility::open(const std::filesystem::path& name,
                                                       std::chrono::milliseconds autosave_delay) {
  auto file = name;
  // Relative names join the folder and the result is normalized, so "a/../s.json" and "s.json" map
  // to one store; a failing folder lookup fails the open.
  if (file.is_relative()) file = VORN_TRY(folder_()) / name;
  file = file.lexically_normal();
  std::lock_guard lock(mutex_);
  auto& store = stores_[file];
  if (!store) store = std::make_shared<KvStore>(file, autosave_delay, runtime_);
  return store;
}

Status KvStoreFacility::flush() {
  std::lock_guard lock(mutex_);
  // Stops at the first store whose write fails and returns that error; stores after it in path
  // order stay unwritten.
  for (auto& [file, store] : stores_) VORN_TRY_VOID(store->flush());
  return {};
}

}  // namespace vorn
