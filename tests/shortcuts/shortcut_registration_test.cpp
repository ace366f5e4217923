/*
 * Tests register_shortcut_action through the fixture's bind, along with the default-shortcut loop
 * and the register_app_shortcut command. Types must match a fixed set exactly. The accelerator
 * text is stored as given, while a parsed key is bound on the recording hot keys. A type's old key
 * is freed before its new one is tried, so a failure after that point leaves the type unbound. The
 * map is read through a lock that another task can poison.
 */
#include <thread>

#include "core/command.h"
#include "core/dispatcher.h"
#include "lib/app_settings.h"
#include "lib/command_table.h"
#include "log_capture.h"
#include "shortcut_fixture.h"

namespace vorn {
namespace {

using Registration = ShortcutFixture;

TEST_F(Registration, BindsTheAcceleratorAndItsPressRunsTheType) {
  // "CommandOrControl" is bound as Ctrl on the recording hot keys, which is why the press spells
  // it "Ctrl+Shift+O".
  ASSERT_TRUE(bind("opacity", "CommandOrControl+Shift+O"));
  EXPECT_EQ(entries(), (std::map<std::string, std::string>{{"opacity", "CommandOrControl+Shift+O"}}));
  ASSERT_TRUE(hotkeys->press("Ctrl+Shift+O"));
  EXPECT_EQ(events.names(), std::vector<std::string>{"toggle-background-opacity"});
}

TEST_F(Registration, UnknownTypesChangeNothing) {
  ASSERT_TRUE(bind("listen", "CommandOrControl+Shift+L"));
  // These are rejected before anything changes: a wrong case, a suggestion index outside the set,
  // an empty string and a trailing space. The listen binding still fires afterwards.
  for (const char* type : {"Listen", "suggestion5", "", "listen "}) {
    auto done = bind(type, "CommandOrControl+Shift+L");
    ASSERT_FALSE(done) << type;
    EXPECT_EQ(done.error(), fmt::format("Unknown shortcut type: {}", type));
  }
  EXPECT_EQ(entries(), (std::map<std::string, std::string>{{"listen", "CommandOrControl+Shift+L"}}));
  EXPECT_TRUE(hotkeys->press("Ctrl+Shift+L"));
}

TEST_F(Registration, BlankAcceleratorClearsTheShortcut) {
  ASSERT_TRUE(bind("hide", "CommandOrControl+Shift+H"));
  // An accelerator of only whitespace succeeds; it unbinds the key and removes the map entry.
  ASSERT_TRUE(bind("hide", "  \t "));
  EXPECT_TRUE(entries().empty());
  EXPECT_FALSE(hotkeys->press("Ctrl+Shift+H"));
  EXPECT_TRUE(hotkeys->bindings.empty());
}

TEST_F(Registration, RebindingMovesTheShortcutAndFreesTheOldKey) {
  ASSERT_TRUE(bind("listen", "CommandOrControl+Shift+L"));
  // Binding the same key twice to one type succeeds rather than reporting it in use.
  ASSERT_TRUE(bind("listen", "CommandOrControl+Shift+L"));  // the same key again
  EXPECT_TRUE(hotkeys->press("Ctrl+Shift+L"));
  ASSERT_TRUE(bind("listen", "Alt+L"));
  EXPECT_FALSE(hotkeys->press("Ctrl+Shift+L"));
  EXPECT_TRUE(hotkeys->press("Alt+L"));
  EXPECT_EQ(entries(), (std::map<std::string, std::string>{{"listen", "Alt+L"}}));
}

TEST_F(Registration, KeyHeldByAnotherTypeIsInUseAndTheTypeLosesItsOwn) {
  ASSERT_TRUE(bind("listen", "CommandOrControl+Shift+L"));
  ASSERT_TRUE(bind("answer", "CommandOrControl+Shift+I"));
  // A different spelling of the same combination counts as the same key.
  auto done = bind("answer", "ctrl+shift+l");
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error(), "Shortcut 'ctrl+shift+l' is already in use");
  EXPECT_EQ(entries(), (std::map<std::string, std::string>{{"listen", "CommandOrControl+Shift+L"}}));
  EXPECT_FALSE(hotkeys->press("Ctrl+Shift+I"));
  EXPECT_TRUE(hotkeys->press("Ctrl+Shift+L"));
}

TEST_F(Registration, FailuresAfterTheUnbindingLeaveTheTypeUnbound) {
  // Marks Super+T as held by another application, so registering it fails at the hot-key layer,
  // after parsing.
  ASSERT_TRUE(hotkeys->taken.insert(*parse_accelerator("Super+T")).second);
  struct Case {
    const char* accelerator;
    std::string error;
  };
  // Each case first binds notes again, so both failures start from a bound type. One fails while
  // parsing and the other while registering, and both end with notes unbound. The second error
  // prints the parsed key as "Super+t".
  for (const Case& c : {Case{"Ctrl+Nope", "Invalid accelerator \"Ctrl+Nope\": unknown key \"Nope\""},
                        Case{"Super+T", "Shortcut Super+t is taken by another application"}}) {
    ASSERT_TRUE(bind("notes", "CommandOrControl+Shift+N"));
    auto done = bind("notes", c.accelerator);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error(), c.error);
    EXPECT_TRUE(entries().empty()) << c.accelerator;
    EXPECT_FALSE(hotkeys->press("Ctrl+Shift+N")) << c.accelerator;
  }
}

TEST_F(Registration, KeepsTheAcceleratorTextAsGiven) {
  // The padded text is kept exactly, with its spaces.
  ASSERT_TRUE(bind("panel", "  CommandOrControl+Shift+P "));
  EXPECT_EQ(entries().at("panel"), "  CommandOrControl+Shift+P ");
  ASSERT_TRUE(bind("panel", "Alt+P"));  // the padded text still finds the old key to unbind
  EXPECT_FALSE(hotkeys->press("Ctrl+Shift+P"));
}

TEST_F(Registration, PoisonedMapFailsAndChangesNothing) {
  ASSERT_TRUE(bind("listen", "CommandOrControl+Shift+L"));
  // The throw happens inside with() on another thread, which poisons the lock. The exception is
  // swallowed so that the thread can be joined.
  std::thread([&] {
    try {
      (void)shortcuts->map.with([](auto&) { throw std::runtime_error("boom"); });
    } catch (...) {
    }
  }).join();
  // Even clearing fails on the poisoned map, and the existing key keeps working.
  auto done = bind("listen", "");
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error(), "poisoned lock: another task failed inside");
  EXPECT_TRUE(hotkeys->press("Ctrl+Shift+L"));
}

TEST_F(Registration, DefaultsBindInOrderAndWarnForEachFailure) {
  LogCapture log;
  Shortcuts shortcuts = default_shortcut_map();
  // Giving answer the listen key makes answer fail as "in use", because listen is registered
  // earlier. A bogus key makes opacity fail while parsing. That leaves 11 of the defaults bound
  // and two warnings, in registration order.
  shortcuts.answer = shortcuts.listen;  // the earlier type wins
  shortcuts.opacity = "Ctrl+Bogus";
  register_default_shortcuts(*this->shortcuts, shortcut_bindings(shortcuts));

  EXPECT_EQ(entries().size(), 11u);
  EXPECT_FALSE(entries().contains("answer"));
  EXPECT_EQ(entries().at("listen"), "CommandOrControl+Shift+L");
  EXPECT_EQ(entries().at("suggestion4"), "CommandOrControl+4");
  auto warnings = log.matching("Failed to register default shortcut");
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("[warning] Failed to register default shortcut 'answer' (CommandOrControl+Shift+L): "
                             "Shortcut 'CommandOrControl+Shift+L' is already in use"),
            std::string::npos)
      << warnings[0];
  EXPECT_NE(warnings[1].find("'opacity' (Ctrl+Bogus): Invalid accelerator"), std::string::npos) << warnings[1];
}

TEST_F(Registration, CommandReadsItsArgumentsAndPassesErrorsOn) {
  Dispatcher dispatcher(app, kCommandTable);
  register_shortcut_commands(dispatcher, *shortcuts);
  // The reply comes through the callback. If it never arrives, the call yields a failure reading
  // "no answer".
  auto call = [&](Json args) {
    std::optional<Result<Json>> answer;
    EXPECT_TRUE(dispatcher.invoke(CommandCall{"register_app_shortcut", std::move(args), false, "main"},
                                  [&](Result<Json> r) { answer = std::move(r); }));
    return answer.value_or(fail("no answer"));
  };
  auto bound = call(Json{{"shortcutType", "suggestion1"}, {"accelerator", "CommandOrControl+1"}});
  ASSERT_TRUE(bound) << bound.error();
  // A successful registration answers with JSON null.
  EXPECT_TRUE(bound->is_null());
  EXPECT_TRUE(hotkeys->press("Ctrl+1"));

  auto missing = call(Json{{"shortcutType", "listen"}});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(),
            "invalid args `accelerator` for command `register_app_shortcut`: command register_app_shortcut missing "
            "required key accelerator");
  // An unknown type passes through with the same error text that bind gives.
  auto unknown = call(Json{{"shortcutType", "bogus"}, {"accelerator", "Alt+B"}});
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), "Unknown shortcut type: bogus");
}

}  // namespace
}  // namespace vorn
