#pragma once
// Real store files in a temp folder with the store commands bound, on the shared test application,
// and a wall clock the test sets.
#include <gtest/gtest.h>

#include "core/json_text.h"
#include "fakes/test_app.h"
#include "lib/temp_folder.h"
#include "stores/store_commands.h"
#include "stores/wall_clock.h"

namespace vorn {

struct ManualClock final : WallClock {
  std::chrono::milliseconds t{1'700'000'000'000};
  std::chrono::system_clock::time_point now() const override { return std::chrono::system_clock::time_point(t); }
};

inline constexpr std::int64_t kDayMs = 86'400'000;

struct StoreTest : testing::Test, TestApp {
  TempFolder tmp;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();

  void SetUp() override { register_store_commands(dispatcher, open_stores_in(tmp.path(), *clock)); }

  std::int64_t now() const { return clock->t.count(); }

  // Calls a command and reads its reply as the page does: a reply written as JSON text is parsed, so a
  // text that is not JSON fails the test.
  Result<Json> call(std::string name, Json args = Json::object()) {
    auto reply = TestApp::call(std::move(name), std::move(args));
    if (reply && is_written_json(*reply)) return Json::parse(written_json_view(*reply));
    return reply;
  }

  Json ok(const std::string& name, Json args = Json::object()) {
    auto answer = call(name, args);
    EXPECT_TRUE(answer) << name << " " << args.dump() << ": " << answer.error();
    return answer.value_or(Json());
  }

  template <class Store>
  Store& store() {
    if constexpr (std::is_same_v<Store, NotesDb>) return state.stores->notes;
    if constexpr (std::is_same_v<Store, ResumeDb>) return state.stores->resume;
    if constexpr (std::is_same_v<Store, ConversationsDb>) return state.stores->conversations;
  }
  template <class Store>
  Guarded<SqliteConnection>::Lock db() {
    return store<Store>().lock().value();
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
