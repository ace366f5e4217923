#pragma once
// Real store files in a temp folder, the real dispatcher with every command bound, a recording event
// sink and a wall clock the test sets.
#include <gtest/gtest.h>

#include "core/dispatcher.h"
#include "fakes/inline_main_thread.h"
#include "fakes/recording_events.h"
#include "fakes/test_app.h"
#include "lib/command_families.h"
#include "lib/command_table.h"
#include "lib/temp_folder.h"
#include "stores/open_stores.h"
#include "stores/store_state.h"
#include "stores/wall_clock.h"

namespace vorn {

struct ManualClock final : WallClock {
  std::chrono::milliseconds t{1'700'000'000'000};
  std::chrono::system_clock::time_point now() const override { return std::chrono::system_clock::time_point(t); }
};

inline constexpr std::int64_t kDayMs = 86'400'000;

struct StoreTest : testing::Test {
  TempFolder tmp;
  RecordingEvents events;
  Runtime runtime{1, 1};
  InlineMainThread main;
  App app{events, runtime, main};
  Dispatcher dispatcher{app, kCommandTable};
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();

  void SetUp() override {
    app.state.manage<WallClock>(clock);
    ASSERT_TRUE(open_stores(app, tmp.path()));
    register_all_commands(dispatcher);
  }

  std::int64_t now() const { return clock->t.count(); }

  Result<Json> call(const std::string& name, Json args = Json::object()) {
    return call_command(dispatcher, name, args);
  }
  Json ok(const std::string& name, Json args = Json::object()) {
    auto answer = call(name, args);
    EXPECT_TRUE(answer) << name << " " << args.dump() << ": " << answer.error();
    return answer.value_or(Json());
  }

  template <class Store>
  Guarded<SqliteConnection>::Lock db() {
    return app.state.get<Store>()->lock().value();
  }
  template <class Store>
  void exec(const std::string& sql) {
    auto lock = db<Store>();
    auto done = execute_batch(*lock, sql);
    ASSERT_TRUE(done) << sql << ": " << done.error();
  }
  template <class Store>
  std::int64_t count(const std::string& sql) {
    auto lock = db<Store>();
    auto statement = lock->prepare(sql).value();
    EXPECT_TRUE(statement.step().value()) << sql;
    return statement.integer(0).value();
  }
};

}  // namespace vorn
