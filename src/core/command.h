#pragma once
// A page's command as the dispatcher hands it to an entry, and the reader of its arguments.
#include <fmt/format.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/json_read.h"
#include "core/result.h"

namespace vorn {

struct App;

struct CommandCall {
  std::string name;
  Json args = Json::object();  // the arguments keyed by camelCase name
  bool bytes_payload = false;  // the call carried raw bytes instead of a JSON object
  std::string window;          // label of the calling window
};

// Where a command's body runs, as the command table says; the binding only checks it.
enum class CommandKind {
  sync,      // on the main thread, before the bridge call returns
  main,      // queued on the main loop, replying from there (window work)
  pool,      // on the runtime's blocking pool
  deferred,  // starts on the caller's thread and answers through its reply itself
};

// A command body. Sync and main bodies run on the main thread; pool ones on the runtime's blocking pool.
using CommandFn = std::function<Result<Json>(App&, const CommandCall&)>;

// The reply of a command that answers null once its work is done.
inline Result<Json> null_reply(const Status& status) {
  if (!status) return std::unexpected(status.error());
  return Json(nullptr);
}

class Args {
 public:
  explicit Args(const CommandCall& call) : call_(call) {}

  template <class T>
  [[nodiscard]] Result<T> get(std::string_view key) const {
    if (call_.bytes_payload) return wrap(key, bytes_message(key));
    auto it = object().find(key);
    if (it == object().end()) return wrap(key, fmt::format("command {} missing required key {}", call_.name, key));
    auto value = read_json<T>(*it);
    if (!value) return wrap(key, value.error());
    return value;
  }

  template <class T>
  [[nodiscard]] Result<std::optional<T>> opt(std::string_view key) const {
    if (call_.bytes_payload) return wrap(key, bytes_message(key));
    auto it = object().find(key);
    if (it == object().end() || it->is_null()) return std::optional<T>{};
    auto value = read_json<T>(*it);
    if (!value) return wrap(key, value.error());
    return std::optional<T>(std::move(*value));
  }

 private:
  const Json& object() const {
    static const Json empty = Json::object();
    return call_.args.is_object() ? call_.args : empty;
  }
  std::string bytes_message(std::string_view key) const {
    return fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload", call_.name, key);
  }
  std::unexpected<std::string> wrap(std::string_view key, const std::string& reason) const {
    return std::unexpected(fmt::format("invalid args `{}` for command `{}`: {}", key, call_.name, reason));
  }
  const CommandCall& call_;
};

}  // namespace vorn
