/*
 * Covers pin toggling, linking notes to a conversation, and removing old conversations, all
 * through store commands on ConversationsDb. A helper writes updatedAt straight into the table so
 * that rows can be given any age without moving the clock or sending events.
 */
#include <gtest/gtest.h>

#include <limits>

#include "store_fixture.h"

namespace vorn {
namespace {

struct ConversationUpkeepTest : StoreTest {
  std::string create(const std::string& title) {
    return ok("create_conversation", {{"title", title}, {"conversationType", "chat"}})["id"];
  }
  void set_updated(const std::string& id, std::int64_t at) {
    // This bypasses the commands, so no event is sent and the record's other fields stay as they
    // were.
    exec<ConversationsDb>(fmt::format("UPDATE conversations SET updatedAt = {} WHERE id = '{}'", at, id));
  }
  std::vector<std::string> titles() {
    std::vector<std::string> out;
    for (const auto& c : ok("get_conversations")) out.push_back(c["title"]);
    return out;
  }
};

TEST_F(ConversationUpkeepTest, TogglePinFlipsWithoutTouchingUpdatedAt) {
  auto id = create("c");
  auto before = ok("get_conversation", {{"id", id}});
  clock->t += std::chrono::milliseconds(100);
  events.clear();
  auto pinned = ok("toggle_pin", {{"id", id}});
  EXPECT_EQ(pinned["pinned"], true);
  // Toggling the pin leaves updatedAt alone. Two toggles give back a record equal to the original,
  // and each toggle sends one update event.
  EXPECT_EQ(pinned["updatedAt"], before["updatedAt"]);
  EXPECT_EQ(ok("toggle_pin", {{"id", id}}), before);
  EXPECT_EQ(events.names(), (std::vector<std::string>{"conversations:updated", "conversations:updated"}));
  EXPECT_EQ(events.events()[0].payload->dump(), Json({{"conversationId", id}}).dump());

  events.clear();
  auto unknown = call("toggle_pin", {{"id", "nobody"}});
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), "Query returned no rows");
  EXPECT_TRUE(events.events().empty());
}

TEST_F(ConversationUpkeepTest, LinkAppendsEachNoteOnceAndRefreshesUpdatedAt) {
  auto id = create("c");
  struct Case {
    const char* note;
    const char* stored;
  };
  for (const auto& c : std::vector<Case>{
           {"n1", R"(["n1"])"}, {"n2", R"(["n1","n2"])"}, {"n1", R"(["n1","n2"])"}, {"N1", R"(["n1","n2","N1"])"}}) {
    clock->t += std::chrono::milliseconds(10);
    events.clear();
    auto linked = ok("link_conversation_to_note", {{"conversationId", id}, {"noteId", c.note}});
    EXPECT_EQ(linked["noteIds"], c.stored) << c.note;
    EXPECT_EQ(linked["updatedAt"], now());
    ASSERT_EQ(events.names(), std::vector<std::string>{"conversations:updated"});
    EXPECT_EQ(events.events()[0].payload->dump(), Json({{"conversationId", id}}).dump());
  }
  events.clear();
  auto unknown = call("link_conversation_to_note", {{"conversationId", "nobody"}, {"noteId", "n"}});
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), "Query returned no rows");
  EXPECT_TRUE(events.events().empty());
}

TEST_F(ConversationUpkeepTest, MalformedStoredNoteIdsCountOnlyForTheirOwnRow) {
  auto broken = create("broken");
  auto fine = create("fine");
  ok("link_conversation_to_note", {{"conversationId", fine}, {"noteId", "a"}});
  // This writes text that is not valid JSON into one row's noteIds.
  exec<ConversationsDb>(fmt::format("UPDATE conversations SET noteIds = '[\"x\", 3' WHERE id = '{}'", broken));
  auto listed = ok("get_conversations");
  ASSERT_EQ(listed.size(), 2u);  // the listing hands the text on as it is stored
  for (const auto& c : listed) EXPECT_EQ(c["noteIds"], c["id"] == broken ? "[\"x\", 3" : R"(["a"])");
  // Linking to the broken row starts a fresh list holding only the new note, while the other row
  // keeps ["a"].
  EXPECT_EQ(ok("link_conversation_to_note", {{"conversationId", broken}, {"noteId", "n"}})["noteIds"], R"(["n"])");
  EXPECT_EQ(ok("get_conversation", {{"id", fine}})["noteIds"], R"(["a"])");
}

TEST_F(ConversationUpkeepTest, CleanupRemovesUnpinnedConversationsUpdatedBeforeTheCutoff) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::int64_t days;
    std::vector<std::string> kept;
  };
  // "before" is 1 ms older than the 7-day cutoff and "at cutoff" is exactly on it. With 7 days
  // only "before" goes, so a row exactly at the cutoff is kept. With 0 days everything older than
  // now goes. The two huge day counts keep every row, and the pinned row dated 0 is always kept.
  for (const auto& c : std::vector<Case>{
           {7, {"pinned", "now", "at cutoff"}},
           {0, {"pinned", "now"}},
           {kMax, {"pinned", "now", "at cutoff", "before"}},
           {200'000'000'000'000, {"pinned", "now", "at cutoff", "before"}},
       }) {
    for (const auto& old : ok("get_conversations")) ok("delete_conversation", {{"id", old["id"]}});
    auto pinned = create("pinned");
    set_updated(pinned, 0);
    ok("toggle_pin", {{"id", pinned}});
    create("now");
    set_updated(create("at cutoff"), now() - 7 * kDayMs);
    auto before = create("before");
    set_updated(before, now() - 7 * kDayMs - 1);
    ok("add_message", {{"conversationId", before},
                       {"message", {{"role", "user"}, {"content", "x"}, {"type", "text"}, {"timestamp", 1}}}});
    // add_message refreshed updatedAt, so the age is set back again afterwards.
    set_updated(before, now() - 7 * kDayMs - 1);
    events.clear();

    auto removed = ok("cleanup_old_conversations", {{"olderThanDays", c.days}});
    // There are four rows, so the removed count is 4 minus the kept rows. For example, 7 days
    // keeps 3 and removes 1.
    EXPECT_EQ(removed, 4 - static_cast<std::int64_t>(c.kept.size())) << c.days;
    EXPECT_EQ(titles(), c.kept) << c.days;
    ASSERT_EQ(events.names(), std::vector<std::string>{"conversations:cleanup"});
    EXPECT_EQ(events.events()[0].payload->dump(), Json({{"count", removed}}).dump());
    // The message belongs to "before", so it disappears exactly when "before" is removed.
    EXPECT_EQ(count<ConversationsDb>("SELECT COUNT(*) FROM conversation_messages"), c.days <= 7 ? 0 : 1);
  }
}

TEST_F(ConversationUpkeepTest, UnpinnedOldConversationGoesAtTheNextCleanup) {
  auto id = create("years");
  set_updated(id, 1000);
  ok("toggle_pin", {{"id", id}});
  // A pinned row is never removed, however old. Once it is unpinned, the next cleanup takes it.
  EXPECT_EQ(ok("cleanup_old_conversations", {{"olderThanDays", 30}}), 0);
  ok("toggle_pin", {{"id", id}});
  EXPECT_EQ(ok("cleanup_old_conversations", {{"olderThanDays", 30}}), 1);
  // The day count must be a JSON integer; the string "30" is refused.
  EXPECT_EQ(call("cleanup_old_conversations", {{"olderThanDays", "30"}}).error(),
            "invalid args `olderThanDays` for command `cleanup_old_conversations`: invalid type: string \"30\", "
            "expected i64");
}

}  // namespace
}  // namespace vorn
