/*
 * Tests create_note, update_note, delete_note and get_notes through the StoreTest fixture,
 * checking both the JSON each call answers with and the events it emits. Most tests drive commands
 * with ok, whose answer is used as JSON directly, or with call, whose result is tested for failure
 * and compared by its error text. They then read the store back through get_notes, or with direct
 * SQL through exec and count. Several tests force a failure: a trigger, raw rows of the wrong
 * type, a clock before the epoch, or a poisoned lock. Each then shows that the failing command
 * changed no rows and sent no event.
 */
#include <gtest/gtest.h>

#include "store_fixture.h"

namespace vorn {
namespace {

// Adds one shorthand, note, that runs create_note with the given arguments through ok and returns
// its answer.
struct NoteCommandsTest : StoreTest {
  Json note(Json args) { return ok("create_note", std::move(args)); }
};

// Collects the object's keys in the order items() yields them, so the creation test can check the
// field order of the reply and not just which fields it has.
std::vector<std::string> keys_of(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

// Given only title and content, the reply must list every field in exactly this order and fill the
// rest with defaults; createdAt and updatedAt both take the fixture clock's now().
TEST_F(NoteCommandsTest, CreateWithTitleAndContentOnlyTakesTheDefaults) {
  auto created = note({{"title", "T"}, {"content", "C"}});
  EXPECT_EQ(keys_of(created),
            (std::vector<std::string>{"id", "title", "content", "tags", "noteType", "status", "transcript", "duration",
                                      "createdAt", "updatedAt", "favorite", "archived", "color", "typeLabel"}));
  // The generated id differs on each run, so it is checked only by its length and its character at
  // index 14, then erased before the rest is compared as dumped text.
  EXPECT_EQ(created["id"].get<std::string>().size(), 36u);
  EXPECT_EQ(created["id"].get<std::string>()[14], '4');
  Json expected = created;
  expected.erase("id");
  EXPECT_EQ(
      expected.dump(),
      fmt::format(R"({{"title":"T","content":"C","tags":null,"noteType":"manual","status":"ready","transcript":null,)"
                  R"("duration":null,"createdAt":{0},"updatedAt":{0},"favorite":false,"archived":false,)"
                  R"("color":null,"typeLabel":null}})",
                  now()));
  // Exactly one notes:created event is sent, with no target window, and its payload dumps to the
  // same text as the reply.
  ASSERT_EQ(events.events().size(), 1u);
  EXPECT_EQ(events.events()[0].name, "notes:created");
  EXPECT_EQ(events.events()[0].window, std::nullopt);
  EXPECT_EQ(events.events()[0].payload->dump(), created.dump());
  EXPECT_EQ(ok("get_notes"), Json::array({created}));
}

// Given values are kept even when empty: an empty title or noteType, and a createdAt of 0, are not
// replaced by defaults. tags is stored as the given string and not parsed, and only updatedAt
// still comes from the clock.
TEST_F(NoteCommandsTest, GivenValuesAreStoredAsGiven) {
  auto created = note({{"title", ""},
                       {"content", "c"},
                       {"tags", "[\"a\"]"},
                       {"noteType", ""},
                       {"status", "draft"},
                       {"transcript", "t"},
                       {"duration", 42},
                       {"createdAt", 0}});
  auto listed = ok("get_notes")[0];
  EXPECT_EQ(listed, created);
  EXPECT_EQ(listed["title"], "");
  EXPECT_EQ(listed["noteType"], "");
  EXPECT_EQ(listed["status"], "draft");
  EXPECT_EQ(listed["tags"], "[\"a\"]");
  EXPECT_EQ(listed["duration"], 42);
  EXPECT_EQ(listed["createdAt"], 0);
  EXPECT_EQ(listed["updatedAt"], now());
}

// createdAt values 20, 30 and 10 come back as 30, 20, 10, so get_notes orders by createdAt, newest
// first, not by insertion order.
TEST_F(NoteCommandsTest, GetNotesListsNewestCreatedFirst) {
  for (int at : {20, 30, 10}) note({{"title", std::to_string(at)}, {"content", ""}, {"createdAt", at}});
  std::vector<std::string> titles;
  for (const auto& n : ok("get_notes")) titles.push_back(n["title"]);
  EXPECT_EQ(titles, (std::vector<std::string>{"30", "20", "10"}));
}

// Each case is refused while its arguments are parsed. The error names the argument and the
// command, then gives the parser's reason, e.g. 1.5 for duration is not an i64 and 1 for favorite
// is not a boolean.
TEST_F(NoteCommandsTest, ArgumentErrorsChangeNothing) {
  auto existing = note({{"title", "a"}, {"content", "b"}});
  auto id = existing["id"];
  events.clear();
  struct Case {
    const char* command;
    Json args;
    const char* error;
  };
  for (const auto& c : std::vector<Case>{
           {"create_note",
            {{"content", "b"}},
            "invalid args `title` for command `create_note`: command create_note missing required key title"},
           {"create_note",
            {{"title", "a"}, {"content", "b"}, {"duration", 1.5}},
            "invalid args `duration` for command `create_note`: invalid type: floating point `1.5`, expected i64"},
           {"update_note",
            {{"id", id}, {"favorite", 1}},
            "invalid args `favorite` for command `update_note`: invalid type: integer `1`, expected a boolean"},
           {"update_note",
            {{"title", "x"}},
            "invalid args `id` for command `update_note`: command update_note missing required key id"},
           {"delete_note",
            {{"id", 5}},
            "invalid args `id` for command `delete_note`: invalid type: integer `5`, expected a string"},
       }) {
    auto answer = call(c.command, c.args);
    ASSERT_FALSE(answer) << c.command;
    EXPECT_EQ(answer.error(), c.error);
  }
  // Events were cleared after setup, so any event here would have come from a refused call; the
  // list must still hold only the first note, unchanged.
  EXPECT_TRUE(events.events().empty());
  EXPECT_EQ(ok("get_notes"), Json::array({existing}));
}

// This first update sets color, typeLabel and favorite, so the later cases can show those fields
// being kept or cleared.
TEST_F(NoteCommandsTest, UpdateChangesOnlyWhatIsGiven) {
  auto id = note({{"title", "t"}, {"content", "c"}, {"tags", "x"}})["id"];
  ok("update_note", {{"id", id}, {"color", "red"}, {"typeLabel", "Meeting"}, {"favorite", true}});
  struct Case {
    Json args;
    Json expected;  // the fields that differ from the note before the call
  };
  // An absent key, or a null color or typeLabel, leaves that field as it is. An empty color clears
  // it to null. A blank typeLabel of one space and an empty title are stored exactly as given.
  for (const auto& c : std::vector<Case>{
           {{}, Json::object()},
           {{{"color", nullptr}, {"typeLabel", nullptr}}, Json::object()},
           {{{"color", ""}}, {{"color", nullptr}}},
           {{{"typeLabel", " "}}, {{"typeLabel", " "}}},
           {{{"title", ""}, {"archived", true}, {"favorite", false}},
            {{"title", ""}, {"archived", true}, {"favorite", false}}},
           {{{"content", "new"}, {"duration", 9}, {"transcript", "tr"}, {"createdAt", 3}, {"status", "done"}},
            {{"content", "new"}, {"duration", 9}, {"transcript", "tr"}, {"createdAt", 3}, {"status", "done"}}},
       }) {
    auto before = ok("get_notes")[0];
    // The clock moves 1000 ms per case, so every updatedAt differs from the one before; even the
    // empty update rewrites it and sends notes:updated.
    clock->t += std::chrono::milliseconds(1000);
    events.clear();
    Json args = c.args;
    args["id"] = id;
    auto updated = ok("update_note", args);
    // The expected note starts from the note before the call, overlays only the fields the case
    // lists, and takes the new updatedAt.
    Json expected = before;
    expected.update(c.expected);
    expected["updatedAt"] = now();
    EXPECT_EQ(updated, expected) << args.dump();
    EXPECT_EQ(ok("get_notes")[0], updated);
    ASSERT_EQ(events.names(), std::vector<std::string>{"notes:updated"});
    EXPECT_EQ(*events.events()[0].payload, updated);
  }
}

// An unknown id fails with the database layer's no-rows text and sends nothing.
TEST_F(NoteCommandsTest, UpdateOfUnknownIdFailsWithoutEvent) {
  auto answer = call("update_note", {{"id", "missing"}, {"title", "x"}, {"color", "red"}});
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "Query returned no rows");
  EXPECT_TRUE(events.events().empty());
}

// A trigger refuses only the color value 'boom', so the update fails part way through its writes.
// The clock moves 5 ms first, so a kept updatedAt would show up in the comparison with the created
// note.
TEST_F(NoteCommandsTest, UpdateThatFailsPartWayKeepsNoneOfItsWrites) {
  auto created = note({{"title", "old"}, {"content", "c"}});
  exec<NotesDb>(
      "CREATE TRIGGER refuse_colour BEFORE UPDATE OF color ON notes WHEN NEW.color = 'boom' "
      "BEGIN SELECT RAISE(ABORT, 'colour refused'); END;");
  events.clear();
  clock->t += std::chrono::milliseconds(5);
  auto answer = call("update_note", {{"id", created["id"]}, {"title", "new"}, {"color", "boom"}});
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "colour refused");
  EXPECT_TRUE(events.events().empty());
  EXPECT_EQ(ok("get_notes")[0], created);  // title and updatedAt rolled back with the failed colour
  ok("update_note", {{"id", created["id"]}, {"title", "newer"}});  // no transaction was left open
}

// delete_note answers null and sends notes:deleted with the id exactly as given, both for an id
// that matches no row and for the real one; the empty list afterwards shows the real note was
// removed.
TEST_F(NoteCommandsTest, DeleteSendsTheIdAsGivenEvenWhenNothingMatched) {
  auto id = note({{"title", "a"}, {"content", ""}})["id"].get<std::string>();
  for (const std::string& target : {std::string("no-such-note"), id}) {
    events.clear();
    EXPECT_EQ(ok("delete_note", {{"id", target}}), nullptr);
    ASSERT_EQ(events.names(), std::vector<std::string>{"notes:deleted"});
    EXPECT_EQ(events.events()[0].payload->dump(), Json({{"id", target}}).dump());
  }
  EXPECT_EQ(ok("get_notes"), Json::array());
}

// Raw inserts bypass the commands. A blob title, and later title bytes that fail UTF-8 decoding,
// each make get_notes fail as a whole instead of skipping the row; the reader's text names the
// column index and name.
TEST_F(NoteCommandsTest, UnreadableRowFailsTheWholeList) {
  note({{"title", "good"}, {"content", ""}});
  exec<NotesDb>("INSERT INTO notes (id, title, content, createdAt, updatedAt) VALUES ('bad', X'00', '', 1, 1)");
  auto answer = call("get_notes");
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "Invalid column type Blob at index: 1, name: title");
  exec<NotesDb>("UPDATE notes SET title = CAST(X'C328' AS TEXT) WHERE id = 'bad'");
  EXPECT_EQ(call("get_notes").error(), "Invalid UTF-8 text at index: 1, name: title");
}

// At -1 ms each of the three writing commands fails with the same time-conversion text. The
// arguments hold every key any of them needs, so only the clock can cause the failure; afterwards
// no note exists and no event was sent.
TEST_F(NoteCommandsTest, ClockBeforeTheEpochWritesNothing) {
  clock->t = std::chrono::milliseconds(-1);
  for (const char* command : {"create_note", "update_note", "cleanup_old_notes"}) {
    auto answer = call(command, {{"id", "x"}, {"title", "a"}, {"content", "b"}, {"autoDeleteDays", 1}});
    ASSERT_FALSE(answer) << command;
    EXPECT_EQ(answer.error(), "second time provided was later than self");
  }
  EXPECT_TRUE(events.events().empty());
  EXPECT_EQ(count<NotesDb>("SELECT COUNT(*) FROM notes"), 0);
}

// Throwing inside the notes store's with() leaves its lock poisoned. After that, a read and two
// writes on that store each fail with the poisoned-lock text instead of running.
TEST_F(NoteCommandsTest, PoisonedLockFailsEveryLaterCommand) {
  auto* store = &state.stores->notes;
  EXPECT_THROW((void)store->with([](SqliteConnection&) { throw std::runtime_error("crash"); }), std::runtime_error);
  for (const char* command : {"get_notes", "delete_note", "clear_all_notes"}) {
    auto answer = call(command, {{"id", "x"}});
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "poisoned lock: another task failed inside");
  }
}

}  // namespace
}  // namespace vorn
