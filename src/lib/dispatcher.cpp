#include "lib/dispatcher.h"

#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>

namespace vorn {

void Dispatcher::bind(std::string_view name, CommandFn body) {
  auto index = find_command(name);
  if (!index || bodies_[*index]) {
    std::fprintf(stderr, "bug: command %.*s is %s\n", static_cast<int>(name.size()), name.data(),
                 index ? "bound twice" : "not in the command table");
    std::abort();
  }
  bodies_[*index] = std::move(body);
}

bool Dispatcher::is_bound(std::string_view name) const {
  auto index = find_command(name);
  return index && bodies_[*index];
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
  if (!index || !bodies_[*index]) return false;
  const auto& body = bodies_[*index];
  if (kCommandTable[*index].kind == CommandKind::sync) {
    reply(run_body(body, app_, call));
    return true;
  }
  app_.runtime.spawn_blocking([this, &body, call = std::move(call), reply = std::move(reply)] {
    reply(run_body(body, app_, call));
  });
  return true;
}

std::string command_not_found(std::string_view name) { return fmt::format("Command {} not found", name); }

}  // namespace vorn
