#pragma once
// The dispatcher every feature binds its commands into: each name of the command table it is given
// gets one body, and a call is routed by its exact name.
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/app.h"
#include "core/command.h"
#include "core/command_reply.h"

namespace vorn {

struct CommandInfo {
  std::string_view name;
  CommandKind kind;
};

// An async body that answers through its reply itself, from any thread, once: it runs on the
// caller's thread and must return at once (long streams that must not hold a pool thread).
using DeferredCommandFn = std::function<void(App&, CommandCall, CommandReply)>;

class Dispatcher {
 public:
  Dispatcher(App& app, std::span<const CommandInfo> table);

  // Binds the body of a command of the table, where the table's kind says it runs. Binding a name
  // outside the table, twice, or with a call that contradicts its kind is a bug.
  void bind(std::string_view name, CommandFn body);  // a sync or pool command
  void bind_deferred(std::string_view name, DeferredCommandFn body);
  // A body that must run on the main thread (window work) without holding the caller: the call is
  // queued on the main loop and replies from there, so no runtime thread waits for the main thread.
  void bind_main(std::string_view name, CommandFn body);
  bool is_bound(std::string_view name) const;

  // False when the name is not a bound command: the caller then answers "Command {} not found".
  // A sync body runs before this returns; an async one runs on the runtime and replies when it ends.
  // Whatever the body does, `reply` is called exactly once.
  bool invoke(CommandCall call, CommandReply reply);

 private:
  std::optional<std::size_t> index_of(std::string_view name) const;
  std::size_t bindable_index(std::string_view name, std::string_view binding,
                             std::initializer_list<CommandKind> kinds) const;

  App& app_;
  std::span<const CommandInfo> table_;
  std::vector<CommandFn> bodies_;
  std::vector<DeferredCommandFn> deferred_;
};

std::string command_not_found(std::string_view name);

// A body over the object it works on, bound as a plain one: `dispatcher.bind("get_notes", over(stores, get_notes))`.
// The object is owned by the application state and outlives every call.
template <class T>
CommandFn over(T& object, Result<Json> (*body)(T&, App&, const CommandCall&)) {
  return [&object, body](App& app, const CommandCall& call) { return body(object, app, call); };
}

}  // namespace vorn
