/*
 * Binds command bodies to the entries of a fixed command table and runs each call where its table
 * kind says. Bindings go into bodies_ or deferred_ at the entry's index and are checked at
 * start-up for name, duplicates and kind. invoke looks the name up, wraps the reply so it answers
 * once, and runs the body inline, on the main loop or on the blocking pool.
 */
#include "core/dispatcher.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace vorn {

Dispatcher::Dispatcher(App& app, std::span<const CommandInfo> table)
    : app_(app), table_(table), bodies_(table.size()), deferred_(table.size()) {}

std::optional<std::size_t> Dispatcher::index_of(std::string_view name) const {
  for (std::size_t i = 0; i < table_.size(); ++i)
    if (table_[i].name == name) return i;
  return std::nullopt;
}

namespace {

[[noreturn]] void binding_bug(std::string_view name, std::string_view what) {
  std::fprintf(stderr, "bug: command %.*s is %.*s\n", static_cast<int>(name.size()), name.data(),
               static_cast<int>(what.size()), what.data());
  // Aborts the process, so a wrong binding never reaches a running app.
  std::abort();
}

std::string_view kind_name(CommandKind kind) {
  switch (kind) {
    case CommandKind::sync:
      return "sync";
    case CommandKind::main:
      return "main";
    case CommandKind::pool:
      return "pool";
    case CommandKind::deferred:
      return "deferred";
  }
  return "unknown";
}

}  // namespace

// A binding outside the table, twice, or against the table's kind is a bug caught at start-up.
std::size_t Dispatcher::bindable_index(std::string_view name, std::string_view binding,
                                       std::initializer_list<CommandKind> kinds) const {
  auto index = index_of(name);
  if (!index) binding_bug(name, "not in the command table");
  if (is_bound(name)) binding_bug(name, "bound twice");
  auto kind = table_[*index].kind;
  if (std::ranges::find(kinds, kind) == kinds.end())
    binding_bug(name, fmt::format("{} in the command table but bound with {}", kind_name(kind), binding));
  return *index;
}

void Dispatcher::bind(std::string_view name, CommandFn body) {
  bodies_[bindable_index(name, "bind", {CommandKind::sync, CommandKind::pool})] = std::move(body);
}

void Dispatcher::bind_deferred(std::string_view name, DeferredCommandFn body) {
  deferred_[bindable_index(name, "bind_deferred", {CommandKind::deferred})] = std::move(body);
}

void Dispatcher::bind_main(std::string_view name, CommandFn body) {
  bodies_[bindable_index(name, "bind_main", {CommandKind::main})] = std::move(body);
}

bool Dispatcher::is_bound(std::string_view name) const {
  auto index = index_of(name);
  return index && (bodies_[*index] || deferred_[*index]);
}

bool Dispatcher::invoke(CommandCall call, CommandReply reply) {
  auto index = index_of(call.name);
  // An unknown or unbound name returns false and leaves reply unanswered.
  if (!index || !is_bound(call.name)) return false;
  auto once = reply_once(std::move(reply));
  switch (table_[*index].kind) {
    case CommandKind::deferred: {
      auto thrown = run_to_reply([&]() -> Result<Json> {
        deferred_[*index](app_, std::move(call), once);
        return Json(nullptr);
      });
      // A deferred body answers through once itself. Only an escaping exception is answered here,
      // and once drops it if the body had already replied.
      if (!thrown) once(std::move(thrown));
      return true;
    }
    case CommandKind::sync:
      once(run_to_reply([&] { return bodies_[*index](app_, call); }));
      return true;
    case CommandKind::main: {
      // A closure the ending main loop destroys unrun answers as cancelled.
      struct CancelledUnlessRun {
        CommandReply reply;
        ~CancelledUnlessRun() { reply(fail(kMainCallCancelled)); }
      };
      // unrun's destructor answers cancelled when the last copy of the closure is destroyed. If
      // the body ran first, once has already answered and drops that.
      auto unrun = std::make_shared<CancelledUnlessRun>(once);
      auto posted = app_.main.post([this, &body = bodies_[*index], call = std::move(call), once, unrun]() mutable {
        once(run_to_reply([&] { return body(app_, call); }));
      });
      // If posting fails, the reply gets the post's error at once.
      if (!posted) once(std::unexpected(posted.error()));
      return true;
    }
    case CommandKind::pool:
      // body refers into bodies_ and this is captured, so the Dispatcher must outlive the job.
      app_.runtime.spawn_blocking([this, &body = bodies_[*index], call = std::move(call), once = std::move(once)] {
        once(run_to_reply([&] { return body(app_, call); }));
      });
      return true;
  }
  return false;
}

std::string command_not_found(std::string_view name) {
  return fmt::format("Command {} not found", name);
}

}  // namespace vorn
