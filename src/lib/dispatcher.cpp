/*
 * Keeps one slot per table entry for a plain body and one for a deferred body. Both are filled at
 * start-up and read by invoke for each page call, which turns exceptions into a failed reply.
 */
#include "lib/dispatcher.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>

namespace vorn {

namespace {

// Binding a name outside the table, or twice, is a bug caught at start-up.
std::size_t bindable_index(std::string_view name, bool bound) {
  auto index = find_command(name);
  if (!index || bound) {
    std::fprintf(stderr, "bug: command %.*s is %s\n", static_cast<int>(name.size()), name.data(),
                 index ? "bound twice" : "not in the command table");
    std::abort();
  }
  return *index;
}

}  // namespace

void Dispatcher::bind(std::string_view name, CommandFn body) {
  // is_bound looks at both arrays, so a name cannot be bound once with bind and again with
  // bind_deferred.
  auto index = bindable_index(name, is_bound(name));
  bodies_[index] = std::move(body);
}

void Dispatcher::bind_deferred(std::string_view name, DeferredCommandFn body) {
  auto index = bindable_index(name, is_bound(name));
  deferred_[index] = std::move(body);
}

bool Dispatcher::is_bound(std::string_view name) const {
  auto index = find_command(name);
  return index && (bodies_[*index] || deferred_[*index]);
}

namespace {

// The boundary to the shell: a body that throws is a bug, but the page still gets exactly one answer.
Result<Json> run_body(const CommandFn& body, App& app, const CommandCall& call) {
  try {
    return body(app, call);
  } catch (const std::exception& e) {
    return fail(e.what());
  } catch (...) {
    return fail("unknown failure");
  }
}

}  // namespace

bool Dispatcher::invoke(CommandCall call, CommandReply reply) {
  auto index = find_command(call.name);
  // A name that is listed but has no body is reported as not found, like an unknown one.
  if (!index || !is_bound(call.name)) return false;
  // A deferred body is chosen before the table's kind is looked at; only std::exception is caught
  // around it.
  if (const auto& deferred = deferred_[*index]) {
    try {
      deferred(app_, std::move(call), reply);
    } catch (const std::exception& e) {
      reply(fail(e.what()));
    }
    return true;
  }
  const auto& body = bodies_[*index];
  if (kCommandTable[*index].kind == CommandKind::sync) {
    reply(run_body(body, app_, call));
    return true;
  }
  // The task captures this and a reference into bodies_, so the dispatcher must outlive every
  // spawned call.
  app_.runtime.spawn_blocking(
      [this, &body, call = std::move(call), reply = std::move(reply)] { reply(run_body(body, app_, call)); });
  return true;
}

std::string command_not_found(std::string_view name) {
  return fmt::format("Command {} not found", name);
}

}  // namespace vorn
