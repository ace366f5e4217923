#pragma once
// The application as the tests build it: recorded events, a runtime of the size the test asks for, a
// main thread (inline unless the test queues its work), the shared state that each test fills with what
// it uses (through the same builders as setup_app, with fakes where it chooses), the dispatcher over the
// real command table, and the one way a test calls a command and waits for its reply.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>

#include "core/app.h"
#include "core/dispatcher.h"
#include "fakes/inline_main_thread.h"
#include "fakes/recording_events.h"
#include "lib/app_state.h"
#include "lib/command_table.h"
#include "stores/open_stores.h"

namespace vorn {

// Starts a command as the page does; the future holds its one reply, wherever the body runs.
inline std::future<Result<Json>> start_command(Dispatcher& dispatcher, CommandCall call) {
  auto answer = std::make_shared<std::promise<Result<Json>>>();
  auto replied = answer->get_future();
  std::string name = call.name;
  if (!dispatcher.invoke(std::move(call), [answer](Result<Json> r) { answer->set_value(std::move(r)); })) {
    ADD_FAILURE() << "command " << name << " is not bound";
    answer->set_value(fail("no answer"));
  }
  return replied;
}

// Runs a command as the page does and waits for its one reply.
inline Result<Json> call_command(Dispatcher& dispatcher, CommandCall call) {
  return start_command(dispatcher, std::move(call)).get();
}

inline Result<Json> call_command(Dispatcher& dispatcher, std::string name, Json args = Json::object(),
                                 std::string window = "") {
  return call_command(dispatcher, CommandCall{std::move(name), std::move(args), false, std::move(window)});
}

template <class Main = InlineMainThread>
struct BasicTestApp {
  explicit BasicTestApp(unsigned workers = 1, unsigned blocking_threads = 1) : runtime(workers, blocking_threads) {}

  std::future<Result<Json>> start(std::string name, Json args = Json::object(), std::string window = "") {
    return start_command(dispatcher, CommandCall{std::move(name), std::move(args), false, std::move(window)});
  }
  Result<Json> call(std::string name, Json args = Json::object(), std::string window = "") {
    return call_command(dispatcher, std::move(name), std::move(args), std::move(window));
  }

  // Real store files in `dir`, their rows stamped by `clock`, opened as setup_app opens them.
  LocalStores& open_stores_in(const std::filesystem::path& dir, const WallClock& clock) {
    auto opened = open_stores(dir, clock);
    if (!opened) ADD_FAILURE() << "the stores did not open: " << opened.error();
    state.stores = std::move(opened).value();  // ends the test when they did not open
    return *state.stores;
  }
  LocalStores& open_stores_in(const std::filesystem::path& dir) { return open_stores_in(dir, state.wall_clock); }

  RecordingEvents events;
  Runtime runtime;
  Main main;
  App app{events, runtime, main};
  AppState state;
  Dispatcher dispatcher{app, kCommandTable};
};

using TestApp = BasicTestApp<>;

}  // namespace vorn
