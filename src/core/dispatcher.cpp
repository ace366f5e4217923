#include "core/dispatcher.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace vorn {

Dispatcher::Dispatcher(App& app, std::span<const CommandInfo> table)
    : app_(app), table_(table), bodies_(table.size()), deferred_(table.size()), on_main_(table.size()) {}

std::optional<std::size_t> Dispatcher::index_of(std::string_view name) const {
  for (std::size_t i = 0; i < table_.size(); ++i)
    if (table_[i].name == name) return i;
  return std::nullopt;
}

// Binding a name outside the table, or twice, is a bug caught at start-up.
std::size_t Dispatcher::bindable_index(std::string_view name) const {
  auto index = index_of(name);
  if (!index || is_bound(name)) {
    std::fprintf(stderr, "bug: command %.*s is %s\n", static_cast<int>(name.size()), name.data(),
                 index ? "bound twice" : "not in the command table");
    std::abort();
  }
  return *index;
}

void Dispatcher::bind(std::string_view name, CommandFn body) {
  bodies_[bindable_index(name)] = std::move(body);
}

void Dispatcher::bind_deferred(std::string_view name, DeferredCommandFn body) {
  deferred_[bindable_index(name)] = std::move(body);
}

void Dispatcher::bind_main(std::string_view name, CommandFn body) {
  auto index = bindable_index(name);
  bodies_[index] = std::move(body);
  on_main_[index] = true;
}

bool Dispatcher::is_bound(std::string_view name) const {
  auto index = index_of(name);
  return index && (bodies_[*index] || deferred_[*index]);
}

bool Dispatcher::invoke(CommandCall call, CommandReply reply) {
  auto index = index_of(call.name);
  if (!index || !is_bound(call.name)) return false;
  auto once = reply_once(std::move(reply));
  if (const auto& deferred = deferred_[*index]) {
    auto thrown = run_to_reply([&]() -> Result<Json> {
      deferred(app_, std::move(call), once);
      return Json(nullptr);
    });
    if (!thrown) once(std::move(thrown));
    return true;
  }
  const auto& body = bodies_[*index];
  if (table_[*index].kind == CommandKind::sync) {
    once(run_to_reply([&] { return body(app_, call); }));
    return true;
  }
  if (on_main_[*index]) {
    // A closure the ending main loop destroys unrun answers as cancelled.
    struct CancelledUnlessRun {
      CommandReply reply;
      ~CancelledUnlessRun() { reply(fail(kMainCallCancelled)); }
    };
    auto unrun = std::make_shared<CancelledUnlessRun>(once);
    auto posted = app_.main.post([this, &body, call = std::move(call), once, unrun]() mutable {
      once(run_to_reply([&] { return body(app_, call); }));
    });
    if (!posted) once(std::unexpected(posted.error()));
    return true;
  }
  app_.runtime.spawn_blocking([this, &body, call = std::move(call), once = std::move(once)] {
    once(run_to_reply([&] { return body(app_, call); }));
  });
  return true;
}

std::string command_not_found(std::string_view name) {
  return fmt::format("Command {} not found", name);
}

}  // namespace vorn
