/*
 * Tests the note query and bulk commands: search_notes, filter_notes, the automatic and manual
 * lists, clear_all_notes and cleanup_old_notes. The fixture's add creates a note with a title,
 * empty content and any extra fields. titles runs a listing command and keeps each note's title in
 * reply order, so most checks compare ordered title lists. Notes are given explicit createdAt
 * values so the newest-first order is known in advance.
 */
#include <gtest/gtest.h>

#include <limits>

#include "store_fixture.h"

namespace vorn {
namespace {

struct NoteQueryTest : StoreTest {
  // extra is merged over the base arguments, so it can also replace content; returns the new
  // note's id.
  std::string add(const std::string& title, Json extra = Json::object()) {
    Json args = {{"title", title}, {"content", ""}};
    args.update(extra);
    return ok("create_note", args)["id"];
  }
  std::vector<std::string> titles(const std::string& command, Json args = Json::object()) {
    std::vector<std::string> out;
    for (const auto& n : ok(command, args)) out.push_back(n["title"]);
    return out;
  }
};

// Search is case-insensitive for ASCII ('budget' finds 'Budget') but not for 'ärger' against
// 'Ärger'. '_' matches any one character, so 'a_c' finds 'abc', and an empty query matches every
// note. content and transcript are searched besides the title.
TEST_F(NoteQueryTest, SearchMatchesTitleContentOrTranscriptWithLikeRules) {
  add("abc", {{"createdAt", 6}});
  add("Budget", {{"createdAt", 5}});
  add("Ärger", {{"createdAt", 4}});
  add("plain", {{"content", "has needle inside"}, {"createdAt", 3}});
  add("spoken", {{"transcript", "a NEEDLE said"}, {"createdAt", 2}});
  add("100% sure", {{"createdAt", 1}});
  struct Case {
    const char* query;
    std::vector<std::string> found;
  };
  for (const auto& c : std::vector<Case>{
           {"", {"abc", "Budget", "Ärger", "plain", "spoken", "100% sure"}},
           {"a_c", {"abc"}},
           {"budget", {"Budget"}},
           {"ärger", {}},
           {"needle", {"plain", "spoken"}},
           {"0%", {"100% sure"}},
           {"nothing", {}},
       }) {
    EXPECT_EQ(titles("search_notes", {{"query", c.query}}), c.found) << c.query;
  }
  // A missing query is an argument error, not a search for everything.
  EXPECT_EQ(call("search_notes").error(),
            "invalid args `query` for command `search_notes`: command search_notes missing required key query");
}

// Quotes, semicolons, comment markers and ? placeholders are stored byte for byte and matched as
// plain text. The status filter that looks like injected SQL matches nothing, and both notes still
// exist.
TEST_F(NoteQueryTest, SqlMetacharactersAreStoredAndFoundLiterally) {
  const std::string hostile = "x'); DROP TABLE notes; -- \" ? ?1 ;";
  add(hostile, {{"content", hostile}, {"tags", hostile}});
  add("other");
  auto found = ok("search_notes", {{"query", "'); DROP TABLE notes; --"}});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]["title"], hostile);
  EXPECT_EQ(found[0]["tags"], hostile);
  EXPECT_EQ(titles("filter_notes", {{"status", "ready' OR '1'='1"}}), std::vector<std::string>{});
  EXPECT_EQ(ok("get_notes").size(), 2u);
}

// Filters compare exact values: noteType 'Automatic' is not 'automatic', an empty status matches
// only the empty string, and an absent or null filter key puts no condition on that field.
TEST_F(NoteQueryTest, FilterAndKindListsUseExactValues) {
  add("m1", {{"createdAt", 4}});
  add("a1", {{"noteType", "automatic"}, {"createdAt", 3}});
  add("a2", {{"noteType", "automatic"}, {"status", "processing"}, {"createdAt", 2}});
  add("o1", {{"noteType", "Automatic"}, {"status", ""}, {"createdAt", 1}});
  struct Case {
    Json args;
    std::vector<std::string> found;
  };
  for (const auto& c : std::vector<Case>{
           {Json::object(), {"m1", "a1", "a2", "o1"}},
           {{{"noteType", nullptr}, {"status", nullptr}}, {"m1", "a1", "a2", "o1"}},
           {{{"noteType", "automatic"}}, {"a1", "a2"}},
           {{{"status", "ready"}}, {"m1", "a1"}},
           {{{"status", ""}}, {"o1"}},
           {{{"noteType", "automatic"}, {"status", "processing"}}, {"a2"}},
           {{{"noteType", "manual"}, {"status", "processing"}}, {}},
       }) {
    EXPECT_EQ(titles("filter_notes", c.args), c.found) << c.args.dump();
  }
  // o1's noteType 'Automatic' matches neither 'automatic' nor 'manual', so it is missing from both
  // kind lists.
  EXPECT_EQ(titles("get_automatic_notes"), (std::vector<std::string>{"a1", "a2"}));
  EXPECT_EQ(titles("get_manual_notes"), (std::vector<std::string>{"m1"}));
  EXPECT_EQ(call("filter_notes", {{"status", false}}).error(),
            "invalid args `status` for command `filter_notes`: invalid type: boolean `false`, expected a string");
}

// It runs twice, so the second clear hits an empty store; it still answers null and still sends
// notes:cleared with an empty object.
TEST_F(NoteQueryTest, ClearAllSendsAnEmptyObjectAlsoWhenEmpty) {
  add("a");
  for (int round = 0; round < 2; ++round) {
    events.clear();
    EXPECT_EQ(ok("clear_all_notes"), nullptr);
    ASSERT_EQ(events.names(), std::vector<std::string>{"notes:cleared"});
    EXPECT_EQ(events.events()[0].payload->dump(), "{}");
    EXPECT_EQ(ok("get_notes"), Json::array());
  }
}

// Five notes sit around a cutoff of now() minus days × kDayMs, and only notes created strictly
// before it are removed. With 30 days, 'at cutoff' stays and 'just before', 1 ms older, goes. With
// 0, only notes older than now go. With -1 the cutoff lies a day ahead, so even 'future', half a
// day ahead, is removed. The two huge day counts remove nothing.
TEST_F(NoteQueryTest, CleanupRemovesNotesCreatedBeforeTheCutoff) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::int64_t days;
    std::vector<std::string> kept;
  };
  for (const auto& c : std::vector<Case>{
           {30, {"future", "now", "at cutoff"}},
           {0, {"future", "now"}},
           {-1, {}},
           {kMax, {"future", "now", "at cutoff", "just before", "epoch"}},
           {200'000'000'000'000, {"future", "now", "at cutoff", "just before", "epoch"}},  // wraps without clamping
       }) {
    ok("clear_all_notes");
    add("future", {{"createdAt", now() + kDayMs / 2}});
    add("now", {{"createdAt", now()}});
    add("at cutoff", {{"createdAt", now() - 30 * kDayMs}});
    add("just before", {{"createdAt", now() - 30 * kDayMs - 1}});
    add("epoch", {{"createdAt", 0}});
    events.clear();
    auto removed = ok("cleanup_old_notes", {{"autoDeleteDays", c.days}});
    // The reply is the number of rows removed, and the notes:cleanup event carries the same number
    // as count.
    EXPECT_EQ(removed, 5 - static_cast<std::int64_t>(c.kept.size())) << c.days;
    EXPECT_EQ(titles("get_notes"), c.kept) << c.days;
    ASSERT_EQ(events.names(), std::vector<std::string>{"notes:cleanup"});
    EXPECT_EQ(events.events()[0].payload->dump(), Json({{"count", removed}}).dump());
  }
}

// autoDeleteDays must be a JSON integer, so 7.5, 30.0 written with a decimal point, and the string
// "30" are all refused; the old note survives and no event is sent.
TEST_F(NoteQueryTest, CleanupTakesOnlyWholeDayNumbers) {
  add("old", {{"createdAt", 0}});
  events.clear();
  for (const auto& [days, reason] : std::vector<std::pair<Json, std::string>>{
           {7.5, "invalid type: floating point `7.5`, expected i64"},
           {Json::parse("30.0"), "invalid type: floating point `30.0`, expected i64"},
           {"30", "invalid type: string \"30\", expected i64"}}) {
    auto answer = call("cleanup_old_notes", {{"autoDeleteDays", days}});
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "invalid args `autoDeleteDays` for command `cleanup_old_notes`: " + reason);
  }
  EXPECT_TRUE(events.events().empty());
  EXPECT_EQ(ok("get_notes").size(), 1u);
}

}  // namespace
}  // namespace vorn
