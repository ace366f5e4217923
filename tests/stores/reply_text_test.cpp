// The store replies are written as JSON text straight from the rows; the page must get exactly the
// text that the records' JSON values dump to, on rows with awkward content.
#include <gtest/gtest.h>

#include "core/json_text.h"
#include "store_fixture.h"
#include "stores/conversation_rows.h"
#include "stores/note.h"

namespace vorn {
namespace {

// Quotes, backslashes, every kind of control character, DEL, non-ASCII and an emoji, U+2028, a NUL.
constexpr const char* kAwkward =
    "'say \"hi\" \\ ' || char(1) || char(8) || char(9) || char(10) || char(12) || char(13) || char(27) || "
    "char(31) || char(127) || ' é 日本 😀 ' || char(8232) || CAST(X'610062' AS TEXT)";

// Compares the exact reply text sent to the page with the dump of records read from the same rows,
// so any difference between the two texts shows up.
struct ReplyTextTest : StoreTest {
  // The reply as the bridge sends it to the page.
  Result<std::string> reply(const std::string& name, Json args = Json::object()) {
    // get() waits for the started command's answer; a failure passes its error through unchanged,
    // so error texts can be compared as well.
    auto answer = start(name, std::move(args)).get();
    if (!answer) return fail(answer.error());
    return reply_text(*answer);
  }

  // The same notes read into records and dumped from their JSON values.
  Result<std::string> notes_as_values(const std::string& where_and_order) {
    // Uses the same kNoteSelect column list as the commands plus the caller's WHERE and ORDER BY
    // text, and returns the error of the first row read_note_row cannot read.
    auto db = this->db<NotesDb>();
    auto statement = VORN_TRY(db->prepare(std::string(kNoteSelect) + where_and_order));
    Json notes = Json::array();
    while (VORN_TRY(statement.step())) notes.push_back(note_json(VORN_TRY(read_note_row(statement))));
    return notes.dump();
  }
  Result<std::string> conversation_as_value(const std::string& id) {
    auto db = this->db<ConversationsDb>();
    return conversation_json(VORN_TRY(load_conversation(*db, id))).dump();
  }

  // Raw SQL puts kAwkward into title, transcript, tags and color, and the extreme 64-bit values
  // into duration and createdAt. It adds negative and zero times, favorite 2, an empty color and a
  // non-ASCII typeLabel, so no input handling of the commands is involved.
  void add_awkward_notes() {
    exec<NotesDb>(fmt::format(
        "INSERT INTO notes (id, title, content, tags, noteType, status, transcript, duration, createdAt, updatedAt, "
        "favorite, archived, color, typeLabel) VALUES "
        "('n1', {0}, 'plain', NULL, 'automatic', 'ready', {0}, -9223372036854775808, 9223372036854775807, -1, 2, 0, "
        "'', NULL),"
        "('n2', '', '', {0}, 'manual', 'processing', NULL, NULL, -5, 0, 0, 1, {0}, 'Ünïcode'),"
        "('n3', 'Budget', 'plan ' || char(10) || 'two', NULL, 'automatic', 'processing', NULL, 0, 3, 3, 0, 0, NULL, "
        "NULL);",
        kAwkward));
  }
};

// For each command, the expected text comes from a query that picks the same rows in the same
// order; a search that finds nothing must therefore reply '[]', the dump of ' WHERE 0'.
TEST_F(ReplyTextTest, NoteListsAreTheTextOfTheirValues) {
  add_awkward_notes();
  struct Case {
    const char* command;
    Json args;
    std::string where;
  };
  const std::string order = " ORDER BY createdAt DESC";
  for (const auto& c : std::vector<Case>{
           {"get_notes", Json::object(), order},
           {"search_notes", {{"query", "hi\""}}, " WHERE id = 'n1'" + order},
           {"search_notes", {{"query", "budget"}}, " WHERE id = 'n3'" + order},
           {"search_notes", {{"query", "nothing"}}, " WHERE 0"},
           {"filter_notes", {{"noteType", "automatic"}, {"status", "ready"}}, " WHERE id = 'n1'" + order},
           {"filter_notes", {{"status", "processing"}}, " WHERE status = 'processing'" + order},
           {"get_automatic_notes", Json::object(), " WHERE noteType = 'automatic'" + order},
           {"get_manual_notes", Json::object(), " WHERE noteType = 'manual'" + order},
       }) {
    auto expected = notes_as_values(c.where);
    ASSERT_TRUE(expected) << expected.error();
    EXPECT_EQ(reply(c.command, c.args), *expected) << c.command << " " << c.args.dump();
  }
  // The title read back equals the SQL expression's value as a C++ string, up to and past the NUL
  // byte in the middle, so nothing was cut or changed in escaping.
  EXPECT_EQ(ok("get_notes")[0]["title"],
            "say \"hi\" \\ \x01\b\t\n\f\r\x1b\x1f\x7f é 日本 😀 \u2028a" + std::string(1, '\0') + "b");
}

// Each case adds one bad row after the awkward notes; the direct read and get_notes must fail with
// the same text. The first case has both bad content and a real duration, and the error names
// content at index 2, the earlier column.
TEST_F(ReplyTextTest, AnUnreadableNoteFailsTheListWithTheReadersText) {
  struct Case {
    const char* row;
    const char* failure;
  };
  for (const auto& c : std::vector<Case>{
           {"'bad', 'x', CAST(X'C328' AS TEXT), NULL, 1.5", "Invalid UTF-8 text at index: 2, name: content"},
           {"'bad', 'x', 'y', NULL, 1.5", "Invalid column type Real at index: 7, name: duration"},
           {"'bad', 'x', 'y', X'00', 1", "Invalid column type Blob at index: 3, name: tags"},
       }) {
    exec<NotesDb>("DELETE FROM notes");
    add_awkward_notes();
    exec<NotesDb>(fmt::format(
        "INSERT INTO notes (id, title, content, tags, duration, createdAt, updatedAt) VALUES ({}, 0, 0)", c.row));
    EXPECT_EQ(notes_as_values("").error(), c.failure);
    EXPECT_EQ(reply("get_notes").error(), c.failure);
  }
}

// The conversations hold kAwkward, the extreme integers, a pinned value of 5, a JSON noteIds
// string with an escaped backslash, and messages inserted out of timestamp order. Each reply must
// equal the dump of load_conversation's record, with c1 listed before c2.
TEST_F(ReplyTextTest, ConversationRepliesAreTheTextOfTheirValues) {
  exec<ConversationsDb>(fmt::format(
      "INSERT INTO conversations (id, title, type, createdAt, updatedAt, totalTokens, noteIds, tags, pinned) VALUES "
      "('c1', {0}, 'chat', -1, 9223372036854775807, -9223372036854775808, '[\"n1\",\"n\\\\2\"]', {0}, 5),"
      "('c2', 'empty', 'listen', 0, 1, 0, NULL, NULL, 0);"
      "INSERT INTO conversation_messages (id, conversationId, role, content, type, timestamp, tokensUsed, audioUrl, "
      "imageUrl, model) VALUES "
      "('m2', 'c1', 'assistant', {0}, 'text', 2, NULL, {0}, NULL, 'model'),"
      "('m1', 'c1', 'user', '', 'image', -7, 9223372036854775807, NULL, 'data:,x', NULL);",
      kAwkward));
  std::string c1 = conversation_as_value("c1").value(), c2 = conversation_as_value("c2").value();
  EXPECT_EQ(reply("get_conversations"), "[" + c1 + "," + c2 + "]");
  EXPECT_EQ(reply("get_conversations", {{"conversationType", "listen"}}), "[" + c2 + "]");
  EXPECT_EQ(reply("get_conversations", {{"conversationType", "none"}}), "[]");
  EXPECT_EQ(reply("get_conversation", {{"id", "c1"}}), c1);
  // A missing id surfaces the database's no-rows text.
  EXPECT_EQ(reply("get_conversation", {{"id", "missing"}}).error(), "Query returned no rows");

  // The commands that change a conversation answer with it as it is now.
  auto pinned = reply("toggle_pin", {{"id", "c2"}});
  EXPECT_EQ(pinned, conversation_as_value("c2").value());
  auto renamed = reply("rename_conversation", {{"id", "c1"}, {"newTitle", "\"new\"\n"}});
  EXPECT_EQ(renamed, conversation_as_value("c1").value());
  auto linked = reply("link_conversation_to_note", {{"conversationId", "c1"}, {"noteId", "n3"}});
  EXPECT_EQ(linked, conversation_as_value("c1").value());
  // The new title, with a quote and a newline, is read back exactly as given.
  EXPECT_EQ(ok("get_conversation", {{"id", "c1"}})["title"], "\"new\"\n");

  // A message whose content the reader rejects as UTF-8 makes both loading c2 and listing all
  // conversations fail with the same text, instead of dropping the message.
  exec<ConversationsDb>(
      "INSERT INTO conversation_messages (id, conversationId, role, content, type, timestamp) VALUES "
      "('m3', 'c2', 'user', CAST(X'FF' AS TEXT), 'text', 1)");
  EXPECT_EQ(conversation_as_value("c2").error(), "Invalid UTF-8 text at index: 3, name: content");
  EXPECT_EQ(reply("get_conversations").error(), "Invalid UTF-8 text at index: 3, name: content");
}

}  // namespace
}  // namespace vorn
