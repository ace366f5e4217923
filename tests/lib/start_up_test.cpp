/*
 * Drives setup_app from start to finish against recording fakes for windows, key grabs, keychain
 * and shell. XDG_DATA_HOME points at a per-process temp folder, so the stores and log file land
 * where each test can inspect them and remove them afterwards. The StartUp fixture sets that
 * variable before each test and deletes the folder after it. open_main creates a hidden "main"
 * window and clears its log, so only the window calls setup makes are compared. Main-thread posts
 * are queued and run only through run_pending, which lets tests observe the delayed restyle that
 * setup schedules. The last tests cover a chat stream that outlives its window, with a local test
 * backend, and the second-instance handler.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "core/app.h"
#include "core/paths.h"
#include "fakes/fixed_microphone.h"
#include "fakes/manual_deep_links.h"
#include "fakes/memory_keychain.h"
#include "fakes/queued_main_thread.h"
#include "fakes/recording_dialog_paths.h"
#include "fakes/recording_events.h"
#include "fakes/recording_hotkeys.h"
#include "fakes/recording_opener.h"
#include "fakes/recording_windows.h"
#include "fakes/test_app.h"
#include "lib/command_table.h"
#include "lib/second_instance.h"
#include "lib/setup_app.h"
#include "platform/kv_store.h"
#include "platform/linux/pulse_audio_input.h"
#include "platform/linux/x11_screen_grabber.h"
#include "servers/test_backend.h"
#include "shortcuts/shortcut_state.h"

namespace vorn {
namespace {

// Mixes the gtest fixture with the test app, so each test reaches app, state, dispatcher, events
// and the queued main thread directly.
struct StartUp : testing::Test, BasicTestApp<QueuedMainThread> {
  StartUp() : BasicTestApp<QueuedMainThread>(1, 1) {}
  // Shared with setup_app through platform(), so the test reads the log of every window call setup
  // makes.
  std::shared_ptr<RecordingWindows> windows = std::make_shared<RecordingWindows>();
  std::shared_ptr<RecordingHotkeys> hotkeys = std::make_shared<RecordingHotkeys>();
  // Keyed by process id, so separate test processes never share stores; tests in one process reuse
  // the same folder, which is why TearDown removes it.
  std::filesystem::path data = std::filesystem::temp_directory_path() / ("vorn-startup-" + std::to_string(::getpid()));

  // Overwrites any inherited value, so the app's data paths resolve under data for the rest of the
  // test.
  void SetUp() override { ::setenv("XDG_DATA_HOME", data.c_str(), 1); }
  // The fake key grabs, keychain and shell objects; the audio input and the screen grab are the real
  // ones, unused here.
  PlatformObjects platform() {
    // Each call builds new keychain, microphone and shell fakes, so only hotkeys and windows keep
    // their state across repeated setup_app calls within one test.
    return {.hotkeys = hotkeys,
            .keychain = std::make_shared<MemoryKeychain>(),
            .audio_input = std::make_shared<PulseAudioInput>(),
            .screen_grabber = std::make_shared<X11ScreenGrabber>(),
            .microphone = std::make_shared<FixedMicrophone>(true),
            .windows = windows,
            .dialog_paths = std::make_shared<RecordingDialogPaths>(),
            .deep_links = std::make_shared<ManualDeepLinks>(),
            .opener = std::make_shared<RecordingOpener>()};
  }
  // Removes the stores and logs so the next test in this process starts with no data on disk.
  void TearDown() override { std::filesystem::remove_all(data); }
  void open_main() {
    WindowSpec window_spec;
    window_spec.label = "main";
    window_spec.visible = false;
    // Created hidden so tests can tell whether setup shows it; clearing the log then drops the
    // create entry.
    ASSERT_TRUE(windows->create(window_spec));
    windows->clear_log();
  }
};

TEST_F(StartUp, SetupMakesMainAPanelAndKeepsItStyled) {
  open_main();
  ASSERT_TRUE(setup_app(app, state, dispatcher, platform()));
  // Expected order: make main transparent, switch to the accessory policy, make it a panel, set
  // its collection, show it, return to the regular policy and subscribe to its events.
  EXPECT_EQ(windows->log(),
            (std::vector<std::string>{"make_transparent main", "policy accessory", "make_panel main",
                                      "set_collection main", "show main", "policy regular", "on_event main"}));
  EXPECT_TRUE(*windows->is_visible("main"));
  EXPECT_TRUE(windows->window("main").panel);
  // Setup also creates the log file under the data folder.
  EXPECT_TRUE(std::filesystem::exists(*app_log_file()));

  // Focus changes in either direction restyle "main"; other events do not.
  windows->clear_log();
  // Three events are fired but two restyles are expected: focused and unfocused each add
  // make_transparent and set_collection, while moved adds nothing.
  windows->fire("main", WindowEventKind::focused);
  windows->fire("main", WindowEventKind::moved);
  windows->fire("main", WindowEventKind::unfocused);
  const std::vector<std::string> restyle{"make_transparent main", "set_collection main"};
  std::vector<std::string> twice = restyle;
  twice.insert(twice.end(), restyle.begin(), restyle.end());
  EXPECT_EQ(windows->log(), twice);

  // The delayed fix-up arrives on the main thread about 400 ms later, untouched by the user.
  windows->window("main").collection = 0;
  windows->clear_log();
  // Setup queued exactly one post; run_pending waits up to 5 s for it and reports how many ran.
  EXPECT_EQ(main.run_pending(std::chrono::seconds(5)), 1u);
  EXPECT_EQ(windows->log(), restyle);
  EXPECT_EQ(windows->window("main").collection, kPanelCollection);
}

TEST_F(StartUp, SetupOpensTheStoresAndStopsAtTheFirstThatFails) {
  auto dir = data / kAppIdentifier;
  // A directory sitting at the store's path makes opening resume.db fail.
  std::filesystem::create_directories(dir / "resume.db");  // a folder where the store belongs
  open_main();
  auto ready = setup_app(app, state, dispatcher, platform());
  ASSERT_FALSE(ready);
  EXPECT_FALSE(ready.error().empty());
  // The stores open in the order notes, resume, conversations: notes was made, conversations was
  // never reached, and main stays hidden because setup stopped before showing it.
  EXPECT_TRUE(std::filesystem::exists(dir / "notes.db"));
  EXPECT_FALSE(std::filesystem::exists(dir / "conversations.db"));
  EXPECT_FALSE(*windows->is_visible("main"));

  std::filesystem::remove_all(dir / "resume.db");
  // Once the obstacle is gone, a second setup in the same fixture opens all three stores.
  ASSERT_TRUE(setup_app(app, state, dispatcher, platform()));
  for (const char* store : {"notes.db", "resume.db", "conversations.db"})
    EXPECT_TRUE(std::filesystem::exists(dir / store)) << store;
  EXPECT_EQ(main.run_pending(std::chrono::seconds(5)), 1u);  // the restyling post, before the app goes
}

TEST_F(StartUp, SetupBindsTheThirteenDefaultShortcutsOnlyWithASettingsStore) {
  ASSERT_TRUE(setup_app(app, state, dispatcher, platform()));
  EXPECT_TRUE(hotkeys->bindings.empty());  // no settings store: nothing bound, nothing said
  // Without a settings store the shortcut map stays empty and the hide state starts false.
  EXPECT_TRUE(state.shortcuts->map.with([](auto& m) { return m.empty(); }).value());
  EXPECT_FALSE(*state.shortcuts->hide_state->with([](bool& hidden) { return hidden; }));
}

TEST_F(StartUp, FirstLaunchBindsEveryDefaultShortcut) {
  // Creating the settings store is what makes setup bind shortcuts; with a fresh store, all 13
  // defaults are bound and recorded in the map.
  state.settings_files.emplace(app.runtime);
  ASSERT_TRUE(setup_app(app, state, dispatcher, platform()));
  EXPECT_EQ(hotkeys->bindings.size(), 13u);
  auto entries = *state.shortcuts->map.with([](auto& m) { return m; });
  EXPECT_EQ(entries.size(), 13u);
  EXPECT_EQ(entries.at("opacity_up"), "CommandOrControl+Shift+Up");
  // The fake key press runs the bound handler, which emits toggle-background-opacity as the latest
  // event.
  EXPECT_TRUE(hotkeys->press("Ctrl+Shift+O"));
  EXPECT_EQ(events.names().back(), "toggle-background-opacity");
}

TEST_F(StartUp, SetupWithoutMainTouchesNoWindow) {
  ASSERT_TRUE(setup_app(app, state, dispatcher, platform()));
  EXPECT_TRUE(windows->log().empty());
  // With no main window, setup schedules no restyle either: nothing runs in 600 ms, longer than
  // the delay of the post checked in the first test.
  EXPECT_EQ(main.run_pending(std::chrono::milliseconds(600)), 0u);
}

// Each binding checks the table's kind, so binding them all here also shows that no family
// contradicts the table.
TEST_F(StartUp, SetupBindsEveryCommandOfTheTable) {
  ASSERT_TRUE(setup_app(app, state, dispatcher, platform()));
  for (const auto& command : kCommandTable) EXPECT_TRUE(dispatcher.is_bound(command.name)) << command.name;
}

TEST_F(StartUp, SetupFailsWhenTheLogFileCannotBeMade) {
  std::filesystem::create_directories(data / kAppIdentifier);
  // A regular file named logs blocks the log folder, so setup fails before it shows main.
  std::ofstream(data / kAppIdentifier / "logs") << "a file where the folder belongs";
  open_main();
  EXPECT_FALSE(setup_app(app, state, dispatcher, platform()));
  EXPECT_FALSE(*windows->is_visible("main"));
}

TEST_F(StartUp, AStreamGoesOnWhenItsWindowClosesAndItsUsageIsStillReported) {
  // The chat stream and the usage report both go to this local server, whose url is placed in
  // VORN_API_URL_DEV.
  test::TestBackend backend;
  ::setenv("VORN_API_URL_DEV", backend.url().c_str(), 1);
  ASSERT_TRUE(setup_app(app, state, dispatcher, platform()));
  WindowSpec note;
  note.label = "detached-note-n1";
  ASSERT_TRUE(windows->create(note));
  const auto piece = [](const char* text) {
    // One server-sent event carrying a text delta in the choices shape, followed by the blank line
    // that ends the event.
    return "data: " + Json{{"choices", Json::array({Json{{"delta", Json{{"content", text}}}}})}}.dump() + "\n\n";
  };
  // The rest of the answer comes a moment after its first piece, once the window is gone.
  auto answer = test::Reply::sse({piece("Half "), piece("done") + R"(data: {"usage":{"total_tokens":7}})"
                                                                  "\n\n"
                                                                  "data: [DONE]\n\n"});
  // The one-second pause between the two pieces leaves time to destroy the window after the first
  // chunk arrives.
  answer.pause = std::chrono::seconds(1);
  backend.enqueue(answer);
  // The stream is started on behalf of the detached note window, which is then closed mid-answer.
  auto stream = start("stream_chat", {{"messages", Json::array()}, {"token", "t"}}, "detached-note-n1");
  // Polls for up to 60 s until the first chunk event appears.
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       events.names().empty() && std::chrono::steady_clock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(events.names(), std::vector<std::string>{"text-chat-chunk"});
  ASSERT_TRUE(windows->destroy("detached-note-n1"));

  // The stream still completes with the second chunk and the end event, even though its window is
  // gone.
  ASSERT_EQ(stream.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  auto ended = stream.get();
  ASSERT_TRUE(ended) << ended.error();
  EXPECT_EQ(events.names(), (std::vector<std::string>{"text-chat-chunk", "text-chat-chunk", "text-chat-end"}));
  // Two requests are expected: the chat stream, then the usage finalize, whose body carries the 7
  // tokens from the usage line.
  ASSERT_TRUE(backend.wait_for_requests(2));
  auto requests = backend.requests();
  EXPECT_EQ(requests.back().target, "/api/usage/finalize");
  EXPECT_EQ(requests.back().body, R"({"actual":{"feature":"ask","tier":"economy","tokensUsed":7,"units":1}})");
  ::unsetenv("VORN_API_URL_DEV");
}

TEST_F(StartUp, SecondLaunchBringsMainForwardUnlessAModalWindowIsOpen) {
  struct Case {
    std::vector<const char*> open;
    std::vector<std::string> expected;
  };
  // Main is shown and focused only when no auth, permissions or update window is open; with no
  // main window nothing happens at all.
  const Case cases[] = {
      {{"main"}, {"show main", "focus main"}},
      {{"main", "auth"}, {}},
      {{"main", "permissions"}, {}},
      {{"main", "update"}, {}},
      {{"listen"}, {}},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh recorder passed straight to the handler, so setup_app plays no part
    // here.
    windows = std::make_shared<RecordingWindows>();
    for (const char* label : c.open) {
      WindowSpec window_spec;
      window_spec.label = label;
      window_spec.visible = false;
      ASSERT_TRUE(windows->create(window_spec));
    }
    windows->clear_log();
    // The handler receives arguments carrying a deep link, plus a working directory; only its
    // window calls are checked.
    second_instance_handler(*windows, {"vorn://auth?code=1"}, "/tmp");
    // On failure, the last opened label identifies the case.
    EXPECT_EQ(windows->log(), c.expected) << c.open.back();
  }
}

}  // namespace
}  // namespace vorn
