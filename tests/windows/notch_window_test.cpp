// The notch strip over the recording windows: its placement from the notch of the monitor holding "main",
// and its three commands.
#include "windows/notch_window.h"

#include <future>

#include "core/dispatcher.h"
#include "lib/command_table.h"
#include "platform/screen_notch.h"
#include "platform/window_table.h"
#include "window_fixture.h"

namespace vorn {
namespace {

struct NotchStrip : WindowFixture {
  // A notch between the top-left area ending at 700 points and the top-right one starting at 812, under a
  // top inset of 32 points.
  std::optional<LogicalRect> area = LogicalRect{700, 0, 112, 32};
  // Each read and each call() builds this anew, so a change a test makes to area or to the monitor
  // takes effect on the next use.
  NotchScreen screen() { return {*windows, area}; }

  // Registers the commands on a fresh dispatcher for each call, then blocks on the future until
  // the reply callback has set it.
  Result<Json> call(const char* name, Json args) {
    Dispatcher dispatcher(app, kCommandTable);
    register_notch_commands(dispatcher, screen());
    std::promise<Result<Json>> answer;
    auto future = answer.get_future();
    EXPECT_TRUE(dispatcher.invoke(CommandCall{name, std::move(args), false, "main"},
                                  [&answer](Result<Json> r) { answer.set_value(std::move(r)); }));
    return future.get();
  }
};

TEST_F(NotchStrip, IsCentredUnderTheNotchOfTheMonitorHoldingMain) {
  struct Case {
    PhysicalPoint monitor;
    double scale;
    double notch_x;
    PhysicalRect strip;
  };
  // At scale 2 on a monitor at x 0, the notch starts at 700 × 2 = 1400 and is 224 wide, so its
  // centre is 1512. The 800-wide strip (400 logical) then starts at 1512 − 400 = 1112. On the
  // monitor at −2880 the same sums give −1480 and −1768. At scale 1 from 1920 they give 2620 + 56
  // − 200 = 2476.
  for (auto c : {Case{{0, 0}, 2, 1400, {1112, 0, 800, 160}}, Case{{-2880, 0}, 2, -1480, {-1768, 0, 800, 160}},
                 Case{{1920, 0}, 1, 2620, {2476, 0, 400, 80}}}) {
    place("main", 100, 100, 400, 60);
    windows->monitor = Monitor{"screen", c.monitor, {2880, 1800}, c.scale};
    auto notch = read_notch_rect(screen());
    ASSERT_TRUE(notch);
    EXPECT_EQ(notch->x, c.notch_x);
    EXPECT_EQ(notch->y, c.monitor.y);
    EXPECT_EQ(notch->width, 112 * c.scale);
    EXPECT_EQ(notch->height, 32 * c.scale);
    auto strip = notch_strip_frame(*notch);
    EXPECT_EQ(strip.x, c.strip.x);
    EXPECT_EQ(strip.y, c.strip.y);
    EXPECT_EQ(strip.width, c.strip.width);
    EXPECT_EQ(strip.height, c.strip.height);
  }
}

TEST_F(NotchStrip, IsBuiltAsAClickThroughPanelShownAtItsPlace) {
  place("main", 100, 100, 400, 60);
  windows->monitor = Monitor{"screen", {0, 0}, {2880, 1800}, 2};
  // The strip starts click-through, and only set_notch_interactive turns cursor events on.
  create_notch_window(screen());
  ASSERT_TRUE(windows->exists("notch"));
  const auto& strip = windows->window("notch");
  EXPECT_EQ(strip.window_spec.init_script, route_script("notch"));
  EXPECT_FALSE(strip.window_spec.decorations || strip.window_spec.resizable);
  EXPECT_EQ(strip.position.x, 1112);
  EXPECT_EQ(strip.position.y, 0);
  EXPECT_EQ(strip.size.width, 800);
  EXPECT_EQ(strip.size.height, 160);
  EXPECT_TRUE(strip.visible && strip.panel && strip.transparent && strip.on_top && strip.ignores_cursor);
  EXPECT_EQ(strip.collection, kPanelCollection);

  EXPECT_EQ(*call("has_notch", Json::object()), Json(true));
  // ignores_cursor is set to the opposite of interactive, and leaving the flag out is an error.
  EXPECT_EQ(*call("set_notch_interactive", {{"interactive", true}}), Json(nullptr));
  EXPECT_FALSE(windows->window("notch").ignores_cursor);
  EXPECT_EQ(*call("set_notch_interactive", {{"interactive", false}}), Json(nullptr));
  EXPECT_TRUE(windows->window("notch").ignores_cursor);
  EXPECT_EQ(call("set_notch_interactive", Json::object()).error().find("invalid args `interactive`"), 0u);

  // A missing durationMs is sent as 4000, and notifType is passed on without a check, "odd"
  // included.
  EXPECT_EQ(*call("show_notch_notification", {{"message", "Saved"}, {"notifType", "success"}}), Json(nullptr));
  EXPECT_EQ(*call("show_notch_notification", {{"message", "Hi"}, {"notifType", "odd"}, {"durationMs", 900}}),
            Json(nullptr));
  auto sent = named("notch:notification");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].window, "notch");
  EXPECT_EQ(sent[0].payload->dump(), R"({"message":"Saved","notifType":"success","durationMs":4000})");
  EXPECT_EQ(sent[1].payload->dump(), R"({"message":"Hi","notifType":"odd","durationMs":900})");
  // durationMs must be a non-negative integer, so a negative, fractional or string value is
  // refused.
  for (Json bad : {Json(-5), Json(1.5), Json("10")})
    EXPECT_EQ(call("show_notch_notification", {{"message", "x"}, {"notifType", "info"}, {"durationMs", bad}})
                  .error()
                  .find("invalid args `durationMs`"),
              0u)
        << bad;
}

TEST_F(NotchStrip, WithoutANotchNoStripExistsAndTheCommandsSaySo) {
  place("main", 100, 100, 400, 60);
  area.reset();
  create_notch_window(screen());
  EXPECT_FALSE(windows->exists("notch"));
  EXPECT_EQ(*call("has_notch", Json::object()), Json(false));
  // With no strip a notification is refused, while set_notch_interactive still answers null.
  EXPECT_EQ(call("show_notch_notification", {{"message", "x"}, {"notifType", "info"}}).error(),
            "notch window not available");
  EXPECT_EQ(*call("set_notch_interactive", {{"interactive", true}}), Json(nullptr));

  // A notch, but no monitor to hold "main": nothing either.
  area = LogicalRect{700, 0, 112, 32};
  // has_notch needs both a notch area and a monitor for "main".
  windows->monitor.reset();
  EXPECT_EQ(*call("has_notch", Json::object()), Json(false));
}

TEST(SimulatedNotch, ReadsFourNumbersWithAPositiveSize) {
  auto area = parse_notch_area("700, 0,112,32");
  ASSERT_TRUE(area);
  EXPECT_EQ(area->x, 700);
  EXPECT_EQ(area->y, 0);
  EXPECT_EQ(area->width, 112);
  EXPECT_EQ(area->height, 32);
  // Refused: the wrong number of fields, a zero or negative size, and any field that is not a
  // number, nan included.
  for (const char* bad : {"", "700,0,112", "700,0,112,32,1", "700,0,0,32", "a,0,112,32", "700,0,112,-1", "nan,0,1,1"})
    EXPECT_FALSE(parse_notch_area(bad)) << bad;
  setenv("VORN_TEST_NOTCH", "700,0,112,32", 1);
  EXPECT_FALSE(screen_notch_area(false));  // outside automation Linux screens have no notch
  // VORN_TEST_NOTCH is read only when the flag is true, and without the variable no notch is
  // reported.
  EXPECT_TRUE(screen_notch_area(true));
  unsetenv("VORN_TEST_NOTCH");
  EXPECT_FALSE(screen_notch_area(true));
}

}  // namespace
}  // namespace vorn
