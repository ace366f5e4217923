#pragma once
// invoke_dispatcher: routes every page command by its exact name to the body bound for it.
#include <array>
#include <functional>

#include "core/app.h"
#include "core/command.h"
#include "lib/command_table.h"

namespace vorn {

// Answers a call exactly once; may be called from any thread.
using CommandReply = std::function<void(Result<Json>)>;
// An async body that answers through its reply itself, from any thread, once: it runs on the
// caller's thread and must return at once (long streams that must not hold a pool thread).
using DeferredCommandFn = std::function<void(App&, CommandCall, CommandReply)>;

class Dispatcher {
 public:
  explicit Dispatcher(App& app) : app_(app) {}

  // Binds the body of a command of the table. Binding a name outside the table, or twice, is a bug.
  void bind(std::string_view name, CommandFn body);
  void bind_deferred(std::string_view name, DeferredCommandFn body);
  bool is_bound(std::string_view name) const;

  // False when the name is not a bound command: the caller then answers "Command {} not found".
  // A sync body runs before this returns; an async one runs on the runtime and replies when it ends.
  bool invoke(CommandCall call, CommandReply reply);

 private:
  App& app_;
  std::array<CommandFn, kCommandCount> bodies_{};
  std::array<DeferredCommandFn, kCommandCount> deferred_{};
};

std::string command_not_found(std::string_view name);

// Binds every command family that is built (lib/command_families.cpp).
void register_all_commands(Dispatcher& dispatcher);

}  // namespace vorn
