/*
 * Tests the check_for_update and install_update commands against a scripted updater. The fixture's
 * updater factory either fails with off's text or hands out a Forwarding wrapper around the
 * current ScriptedUpdater. Restarts are recorded by a RecordingProcessControl. Each test calls
 * start to load a script before calling a command, then inspects the steps the script saw, the
 * update:progress and update:ready events, and the restarts. The installing flag in the shared
 * update state turns away a second install while one runs, and a test that loops over scripts
 * clears it by hand.
 */
#include "update/update_commands.h"

#include <gtest/gtest.h>

#include "fakes/scripted_updater.h"
#include "fakes/test_app.h"

namespace vorn {
namespace {

// The notes default to text and can be nullopt to test a reply without a body.
UpdateOffer offer(std::optional<std::string> notes = "Faster start") {
  return {"1.2.0", "1.1.2", std::move(notes), "https://updates.example/vorn-1.2.0.tar.gz", "sig", std::nullopt};
}

struct UpdateCommandsTest : testing::Test, TestApp {
  UpdateCommandsTest() : TestApp(1, 2) {
    auto& services = state.updates;
    // The factory runs on every command call and reads off and updater at that moment, so a test
    // may set off or call start after construction; it dereferences updater, so start must come
    // before a command.
    services.updaters = [this]() -> Result<std::unique_ptr<Updater>> {
      if (off) return fail(*off);
      return std::make_unique<Forwarding>(*updater);
    };
    services.process = process;
    register_update_commands(dispatcher, services);
  }
  void start(UpdateScript script) { updater = std::make_shared<ScriptedUpdater>(std::move(script)); }
  // Collects the percent field of each update:progress event in order; a missing total shows as
  // JSON null.
  std::vector<Json> percents() const {
    std::vector<Json> out;
    for (const auto& e : events.events())
      if (e.name == "update:progress") out.push_back((*e.payload)["percent"]);
    return out;
  }

  // Each call gets its own updater object, all playing the one script.
  struct Forwarding final : Updater {
    // Only a reference is held; the ScriptedUpdater is owned by the fixture's updater pointer.
    explicit Forwarding(ScriptedUpdater& to) : to(to) {}
    Result<std::optional<UpdateOffer>> check() override { return to.check(); }
    Result<std::string> download(const UpdateOffer& o, const ChunkObserver& c) override { return to.download(o, c); }
    Status verify(const UpdateOffer& o, std::string_view p) override { return to.verify(o, p); }
    Result<std::filesystem::path> install(const UpdateOffer& o, std::string_view p) override {
      return to.install(o, p);
    }
    ScriptedUpdater& to;
  };

  std::optional<std::string> off;
  std::shared_ptr<ScriptedUpdater> updater;
  std::shared_ptr<RecordingProcessControl> process = std::make_shared<RecordingProcessControl>();
};

TEST_F(UpdateCommandsTest, CheckReportsTheOfferWithOrWithoutNotes) {
  start({.offer = offer()});
  // The reply always has available, version and body, with body null when the offer has no notes.
  EXPECT_EQ(call("check_for_update").value().dump(), R"({"available":true,"version":"1.2.0","body":"Faster start"})");
  start({.offer = offer(std::nullopt)});
  EXPECT_EQ(call("check_for_update").value().dump(), R"({"available":true,"version":"1.2.0","body":null})");
}

TEST_F(UpdateCommandsTest, NoUpdateChecksFalseAndInstallsNothing) {
  start({});
  EXPECT_EQ(call("check_for_update").value().dump(), R"({"available":false,"version":null,"body":null})");
  EXPECT_EQ(call("install_update").error(), "No update available");
  // install_update runs its own check, which finds no offer, so the script sees two checks and no
  // event is sent.
  EXPECT_EQ(updater->steps(), (std::vector<std::string>{"check", "check"}));
  EXPECT_TRUE(events.events().empty());
}

TEST_F(UpdateCommandsTest, UpdatesOffSayWhyInBothCommands) {
  off = "Updates are off: this build has no update address or signing key";
  start({.offer = offer()});
  // The factory's failure text is passed out unchanged by both commands, and the script is never
  // reached.
  EXPECT_EQ(call("check_for_update").error(), *off);
  EXPECT_EQ(call("install_update").error(), *off);
  EXPECT_TRUE(updater->steps().empty());
}

TEST_F(UpdateCommandsTest, ProgressFollowsTheChunksThenReadyThenRestartIntoTheNewTree) {
  struct Case {
    std::vector<std::size_t> chunks;
    std::optional<std::uint64_t> total;
    std::vector<Json> percents;
  };
  // The percent is bytes received times 100 over the total, truncated: 333 and then 666 of 1000
  // give 33 and 66, and 1 and then 2 of 3 give 33 and 66. With no total, every percent is null.
  const Case cases[] = {
      {{300, 300, 400}, 1000, {30, 60, 100}},
      {{333, 333, 334}, 1000, {33, 66, 100}},
      {{500, 250, 250}, std::nullopt, {nullptr, nullptr, nullptr}},
      {{1, 1}, 3, {33, 66}},
  };
  for (const auto& c : cases) {
    events.clear();
    start({.offer = offer(), .chunks = c.chunks, .total = c.total});
    EXPECT_EQ(call("install_update").value(), nullptr);
    EXPECT_EQ(percents(), c.percents);
    auto names = events.names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "update:ready");
    EXPECT_EQ(events.events().back().payload, Json(nullptr));
    EXPECT_EQ(updater->steps(), (std::vector<std::string>{"check", "download", "verify", "install"}));
    state.updates.installing = false;  // a new script stands for a new process
  }
  // Each successful install asked for exactly one restart.
  EXPECT_EQ(process->restarts().size(), std::size(cases));
  EXPECT_EQ(process->restarts().back(), "/home/user/.local/lib/vorn/vorn");
}

TEST_F(UpdateCommandsTest, PercentTruncatesAndSaturates) {
  // 999 of 1000 truncates to 99. A zero total gives 0 for zero bytes and the largest 32-bit value
  // otherwise, and a quotient too large for 32 bits saturates the same way.
  EXPECT_EQ(download_percent(999, 1000), 99u);
  EXPECT_EQ(download_percent(0, 0), 0u);
  EXPECT_EQ(download_percent(5, 0), 4294967295u);
  EXPECT_EQ(download_percent(std::uint64_t{1} << 62, 1), 4294967295u);
  EXPECT_EQ(download_percent(10, std::nullopt), std::nullopt);
}

// Nothing reports ready, installs or restarts before the package has verified and installed.
TEST_F(UpdateCommandsTest, AFailedStepEndsTheInstallWithoutReadyOrRestart) {
  // Each script fails at one step and no later step runs; any events are progress only, and no
  // restart is asked for.
  struct Case {
    UpdateScript script;
    std::string error;
    std::vector<std::string> steps;
  };
  Case cases[] = {
      {{.offer = offer(), .check_error = "the release manifest is not a JSON object"},
       "the release manifest is not a JSON object",
       {"check"}},
      {{.offer = offer(), .download_error = "Download request failed with status: 404 Not Found"},
       "Download request failed with status: 404 Not Found",
       {"check", "download"}},
      {{.offer = offer(), .chunks = {10}, .total = 10, .verify_error = "the update's signature does not match"},
       "the update's signature does not match",
       {"check", "download", "verify"}},
      {{.offer = offer(), .chunks = {10}, .install_error = "cannot create x: No space left on device"},
       "cannot create x: No space left on device",
       {"check", "download", "verify", "install"}},
  };
  for (auto& c : cases) {
    events.clear();
    start(c.script);
    EXPECT_EQ(call("install_update").error(), c.error);
    EXPECT_EQ(updater->steps(), c.steps);
    for (const auto& name : events.names()) EXPECT_EQ(name, "update:progress");
  }
  EXPECT_TRUE(process->restarts().empty());
  // A failed install can be retried.
  events.clear();
  // A failure clears the installing flag, so a retry runs through to ready without resetting it by
  // hand.
  start({.offer = offer(), .chunks = {10}, .total = 10});
  EXPECT_EQ(call("install_update").value(), nullptr);
  EXPECT_EQ(events.names(), (std::vector<std::string>{"update:progress", "update:ready"}));
}

TEST_F(UpdateCommandsTest, ASecondInstallWhileOneRunsFails) {
  start({.offer = offer(), .chunks = {10}, .total = 10});
  // hold makes the scripted download wait, and waiting until it is downloading ensures the second
  // call arrives while the first install is inside its download.
  updater->hold();
  auto first = TestApp::start("install_update");
  updater->wait_until_downloading();
  EXPECT_EQ(call("install_update").error(), "An update is already being installed");
  updater->release();
  // Once released, the first install finishes with one restart, and the refused call added no
  // steps.
  EXPECT_EQ(first.get().value(), nullptr);
  EXPECT_EQ(process->restarts().size(), 1u);
  EXPECT_EQ(updater->steps(), (std::vector<std::string>{"check", "download", "verify", "install"}));
}

}  // namespace
}  // namespace vorn
