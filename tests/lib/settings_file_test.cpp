/*
 * Tests the settings file behind get_settings and save_settings with real files in a temporary
 * folder. Each Launch builds its own runtime, SettingsFiles and dispatcher over the folder, so a
 * second Launch checks what the first left on disk. The tests cover first-launch defaults, round
 * trips, unreadable stored values, preserved file members, refused records and a failed write. A
 * forked child that is killed mid-save must always leave one complete record behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "core/dispatcher.h"
#include "fakes/fixed_microphone.h"
#include "fakes/inline_main_thread.h"
#include "fakes/recording_events.h"
#include "fakes/recording_opener.h"
#include "fakes/test_app.h"
#include "lib/app_commands.h"
#include "lib/command_table.h"
#include "lib/settings_store.h"
#include "lib/temp_folder.h"
#include "lib/thread_without_file_override.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary) << text;
}

// One launch of the app over a data folder: its own state, facility and dispatcher.
struct Launch {
  explicit Launch(const fs::path& folder) {
    // SettingsFiles is given this launch's runtime and a function that always answers the same
    // folder.
    files.emplace(runtime, [folder]() -> Result<fs::path> { return folder; });
    register_app_commands(dispatcher, opener, microphone, files);
  }
  Result<Json> call(const char* name, Json args = Json::object()) { return call_command(dispatcher, name, args); }
  RecordingOpener opener;
  FixedMicrophone microphone{true};
  RecordingEvents events;
  Runtime runtime{1, 1};
  InlineMainThread main;
  App app{events, runtime, main};
  SettingsFiles files;
  Dispatcher dispatcher{app, kCommandTable};
};

const Json kRecord = Json::parse(R"({"audioSource":"mic","qualityMode":"fast","alwaysOnTop":false,
  "autoDeleteDays":7,"enableNotifications":false,"hasSeenTutorial":true,"shortcuts":{"listen":"Alt+L"}})");

// Normalizes a record by reading and re-writing it, filling in default accelerators. value() ends
// the test if the record is unreadable.
Json full_record(const Json& record) {
  return to_json(read_json<AppSettings>(record).value());
}

struct SettingsFileTest : testing::Test {
  TempFolder folder;
  fs::path file = folder.path() / "vorn-settings.json";
};

TEST_F(SettingsFileTest, FirstLaunchAnswersTheDefaultsAndWritesNothing) {
  Launch launch(folder.path());
  EXPECT_EQ(launch.call("get_settings").value(), to_json(default_app_settings()));
  ASSERT_TRUE(load_app_settings(launch.files));
  // Waits in case a write happens in the background, then checks that the folder is still empty.
  std::this_thread::sleep_for(250ms);
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST_F(SettingsFileTest, ASavedRecordIsAnsweredInDeclaredOrderNowAndAtTheNextLaunch) {
  // Includes an unknown member, empty shortcuts, the largest u32 and an empty qualityMode, none of
  // which must stop the save.
  Json sent = Json::parse(R"({"shortcuts":{},"hasSeenTutorial":true,"enableNotifications":false,"other":1,
    "autoDeleteDays":4294967295,"alwaysOnTop":false,"qualityMode":"","audioSource":"mic"})");
  Json expected = full_record(sent);
  {
    Launch launch(folder.path());
    EXPECT_EQ(launch.call("save_settings", {{"settings", sent}}).value(), nullptr);
    EXPECT_EQ(launch.call("get_settings").value().dump(), expected.dump());
    auto written = Json::parse(read_file(file));
    // The record is stored under "settings" in its full form, and unknown members are dropped.
    EXPECT_EQ(written["settings"], expected);
    EXPECT_FALSE(written["settings"].contains("other"));
  }
  Launch next(folder.path());
  EXPECT_EQ(next.call("get_settings").value().dump(), expected.dump());
}

TEST_F(SettingsFileTest, AStoredValueThatCannotBeReadGivesTheDefaultsAndStaysUntilTheNextSave) {
  Json no_tutorial = kRecord;
  no_tutorial.erase("hasSeenTutorial");
  // Covers a truncated document, a non-object top level, a string or a number under "settings",
  // and a record missing hasSeenTutorial.
  for (std::string contents :
       {std::string("{\"settings\": {\"audioSource\""), std::string("[1,2]"), Json{{"settings", "x"}}.dump(),
        Json{{"settings", 5}}.dump(), Json{{"settings", no_tutorial}}.dump()}) {
    write_file(file, contents);
    Launch launch(folder.path());
    EXPECT_EQ(launch.call("get_settings").value(), to_json(default_app_settings())) << contents;
    // The unreadable file is left byte for byte as it was until a save replaces it.
    EXPECT_EQ(read_file(file), contents);
    ASSERT_TRUE(launch.call("save_settings", {{"settings", kRecord}})) << contents;
    EXPECT_EQ(Json::parse(read_file(file))["settings"], full_record(kRecord));
  }
}

TEST_F(SettingsFileTest, StoredAcceleratorsKeepTheirValuesAndOtherMembersOfTheFileAreKept) {
  // The file carries a "window" member beside the settings, which the save below must keep.
  write_file(file, Json{{"window", {{"x", 1}}}, {"settings", kRecord}}.dump());
  Launch launch(folder.path());
  auto answered = launch.call("get_settings").value();
  EXPECT_EQ(answered, full_record(kRecord));
  EXPECT_EQ(answered["shortcuts"]["listen"], "Alt+L");
  EXPECT_EQ(answered["shortcuts"]["answer"], "CommandOrControl+Shift+I");
  ASSERT_TRUE(launch.call("save_settings", {{"settings", kRecord}}));
  EXPECT_EQ(Json::parse(read_file(file))["window"], Json({{"x", 1}}));
}

TEST_F(SettingsFileTest, ARecordThatCannotBeReadIsRefusedAndNothingIsStored) {
  Launch launch(folder.path());
  Json capital = kRecord;
  capital.erase("audioSource");
  capital["AudioSource"] = "mic";
  Json negative = kRecord;
  negative["autoDeleteDays"] = -1;
  struct Case {
    Json args;
    std::string message;
  } cases[] = {
      {Json::object(),
       "invalid args `settings` for command `save_settings`: command save_settings missing required key settings"},
      {{{"settings", capital}}, "invalid args `settings` for command `save_settings`: missing field `audioSource`"},
      {{{"settings", negative}},
       "invalid args `settings` for command `save_settings`: invalid value: integer `-1`, expected u32"},
  };
  // Each error names the argument and the reason, and the record is never stored.
  for (const auto& c : cases) EXPECT_EQ(launch.call("save_settings", c.args).error(), c.message);
  std::this_thread::sleep_for(250ms);
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(SettingsFileTest, AFailedWriteKeepsTheOldFileWhileTheNewRecordIsAnswered) {
  Launch launch(folder.path());
  ASSERT_TRUE(launch.call("save_settings", {{"settings", kRecord}}));
  auto old_contents = read_file(file);
  Json changed = kRecord;
  changed["audioSource"] = "changed";
  // The folder loses write permission while the file itself keeps its own. The failed save
  // therefore shows that writing needs to create an entry in the folder.
  fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
  {
    ThreadWithoutFileOverride no_override;
    EXPECT_EQ(launch.call("save_settings", {{"settings", changed}}).error(),
              fmt::format("Failed to write {}: Permission denied", file.string()));
  }
  // The page is answered with the new record even though the file still holds the old one.
  EXPECT_EQ(launch.call("get_settings").value(), full_record(changed));
  // The automatic save was cancelled by the explicit one, so nothing writes the file behind our back.
  std::this_thread::sleep_for(300ms);
  fs::permissions(folder.path(), fs::perms::owner_all);
  EXPECT_EQ(read_file(file), old_contents);
  // Only the settings file remains, so the failed write left no other file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// A child saves large records without pause and reports its first completed save through a pipe; it is
// killed at a random moment after that report, and each time the file must hold one complete record of
// that child that the next launch reads.
TEST(SettingsFileKillTest, AKillDuringASaveNeverLeavesAPartialFile) {
  TempFolder folder;
  auto file = folder.path() / "vorn-settings.json";
  // A fixed seed keeps the kill delays the same on every run.
  std::mt19937 random(12345);
  // A 300,000-character accelerator makes each write large, so a kill is likely to land during
  // one.
  const std::string accelerator(300'000, 'K');
  for (int round = 0; round < 12; ++round) {
    int saved[2];
    ASSERT_EQ(::pipe(saved), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child never returns. It exits with 3 when a save fails and 4 when the report fails, and
    // is otherwise ended only by the kill.
    if (child == 0) {
      ::close(saved[0]);
      Launch launch(folder.path());
      Json record = kRecord;
      record["shortcuts"]["listen"] = accelerator;
      for (int i = 0;; ++i) {
        record["audioSource"] = fmt::format("round {} save {}", round, i);
        if (!launch.call("save_settings", {{"settings", record}})) ::_exit(3);
        // Reports only after the first save has completed, so the file exists before the parent
        // starts its timer.
        if (i == 0 && (::write(saved[1], "s", 1) != 1 || ::close(saved[1]) != 0)) ::_exit(4);
      }
    }
    ::close(saved[1]);
    char report = 0;
    ssize_t got = 0;
    // Retries when a signal interrupts the read; a result of 0 means the child closed the pipe
    // without reporting.
    do got = ::read(saved[0], &report, 1);
    while (got < 0 && errno == EINTR);
    ::close(saved[0]);
    // Waits a random 0 to 40 ms after the report before killing.
    if (got == 1)
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution(0, 40'000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    // The child is reaped before any assertion can end the round.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(got, 1) << "round " << round << ": the child ended before its first save, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << " ended with status " << status;
    // Parses without exceptions; an unparsable file gives a discarded value, which fails the
    // is_object check.
    auto stored = Json::parse(read_file(file), nullptr, false);
    ASSERT_TRUE(stored.is_object()) << "round " << round;
    auto record = read_json<AppSettings>(stored["settings"]);
    ASSERT_TRUE(record) << "round " << round << ": " << record.error();
    EXPECT_EQ(record->shortcuts.listen, accelerator);
    // The stored record must come from this round's child, not from an earlier one.
    EXPECT_TRUE(record->audio_source.starts_with(fmt::format("round {} save ", round))) << record->audio_source;
  }
  Launch after(folder.path());
  EXPECT_EQ(after.call("get_settings").value()["shortcuts"]["listen"], accelerator);
  // Temp files of killed writes are cleared when the store is opened.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace vorn
