/*
 * Runs conversation store commands through StoreTest's ok and call helpers against
 * ConversationsDb, with a test clock that the tests move forward. It covers create, list, the
 * 100-row cap, adding messages, rename, delete and parse_string_array. It checks the returned
 * JSON, the emitted events and the rows left in the database. In particular, a failed command must
 * store nothing and emit nothing.
 */
#include <gtest/gtest.h>

#include "store_fixture.h"
#include "stores/string_array.h"

namespace vorn {
namespace {

struct ConversationTest : StoreTest {
  // The extra arguments are merged over the defaults, so a caller can replace conversationType or
  // add an initialMessage.
  Json create(const std::string& title, Json extra = Json::object()) {
    Json args = {{"title", title}, {"conversationType", "chat"}};
    args.update(extra);
    return ok("create_conversation", args);
  }
  static Json message(std::int64_t timestamp, Json extra = Json::object()) {
    // These are the minimal fields a message needs. The extra fields override them or add optional
    // ones such as tokensUsed.
    Json m = {{"role", "user"}, {"content", "hi"}, {"type", "text"}, {"timestamp", timestamp}};
    m.update(extra);
    return m;
  }
  // Rows made directly, for the cap: ids c0..cN with updatedAt = their number.
  void insert_rows(int n, int pinned) {
    std::string sql;
    // The first `pinned` rows are pinned. For example, insert_rows(99, 1) makes c0 pinned and
    // c1..c98 unpinned with updatedAt 1..98, and each row gets one message m<i>.
    for (int i = 0; i < n; ++i)
      sql += fmt::format(
          "INSERT INTO conversations (id, title, type, createdAt, updatedAt, pinned) VALUES ('c{0}', 't', 'chat', {0}, "
          "{0}, {1});"
          "INSERT INTO conversation_messages (id, conversationId, role, content, type, timestamp) VALUES ('m{0}', "
          "'c{0}', 'user', 'x', 'text', 1);",
          i, i < pinned ? 1 : 0);
    exec<ConversationsDb>(sql);
  }
  std::vector<std::string> titles(Json args = Json::object()) {
    std::vector<std::string> out;
    for (const auto& c : ok("get_conversations", args)) out.push_back(c["title"]);
    return out;
  }
};

TEST_F(ConversationTest, CreateWithoutMessageReturnsTheStoredRecord) {
  auto created = create("First");
  // The id is a 36-character string. createdAt and updatedAt both equal now(), noteIds and tags
  // are null and messages is an empty array. The event payload and a later get both equal the
  // returned record.
  EXPECT_EQ(created["id"].get<std::string>().size(), 36u);
  Json expected = created;
  expected.erase("id");
  EXPECT_EQ(expected.dump(), fmt::format(R"({{"title":"First","type":"chat","createdAt":{0},"updatedAt":{0},)"
                                         R"("totalTokens":0,"noteIds":null,"tags":null,"pinned":false,"messages":[]}})",
                                         now()));
  ASSERT_EQ(events.names(), std::vector<std::string>{"conversations:created"});
  EXPECT_EQ(events.events()[0].payload->dump(), created.dump());
  EXPECT_EQ(ok("get_conversation", {{"id", created["id"]}}), created);
}

TEST_F(ConversationTest, CreateWithFirstMessageTakesItsTokensAndTimestamp) {
  // totalTokens comes from the first message's tokensUsed. The unknown "extra" field is not kept,
  // and audioUrl and imageUrl come back null.
  auto created = create("Q", {{"initialMessage", message(123, {{"tokensUsed", 42}, {"model", "m1"}, {"extra", 1}})}});
  EXPECT_EQ(created["totalTokens"], 42);
  EXPECT_EQ(created["updatedAt"], created["createdAt"]);
  ASSERT_EQ(created["messages"].size(), 1u);
  auto m = created["messages"][0];
  m.erase("id");
  EXPECT_EQ(m.dump(), fmt::format(R"({{"conversationId":{},"role":"user","content":"hi","type":"text","timestamp":123,)"
                                  R"("tokensUsed":42,"audioUrl":null,"imageUrl":null,"model":"m1"}})",
                                  created["id"].dump()));
}

TEST_F(ConversationTest, UnreadableArgumentsStoreNothing) {
  struct Case {
    const char* command;
    Json args;
    const char* error;
  };
  // Each error names the argument that could not be read, including a timestamp of 1.0, which is
  // refused as not an integer. No case may leave a row or an event behind.
  for (const auto& c : std::vector<Case>{
           {"create_conversation",
            {{"title", "t"},
             {"conversationType", "chat"},
             {"initialMessage", {{"role", "user"}, {"content", "x"}, {"type", "text"}}}},
            "invalid args `initialMessage` for command `create_conversation`: missing field `timestamp`"},
           {"create_conversation",
            {{"title", "t"}, {"conversationType", "chat"}, {"initialMessage", Json::object()}},
            "invalid args `initialMessage` for command `create_conversation`: missing field `role`"},
           {"create_conversation",
            {{"title", "t"}, {"conversationType", "chat"}, {"initialMessage", "hello"}},
            "invalid args `initialMessage` for command `create_conversation`: invalid type: string \"hello\", expected "
            "struct NewConversationMessage"},
           {"create_conversation",
            {{"title", "t"}, {"conversationType", "chat"}, {"initialMessage", message(1, {{"timestamp", 1.0}})}},
            "invalid args `initialMessage` for command `create_conversation`: invalid type: floating point `1.0`, "
            "expected i64"},
           {"create_conversation",
            {{"title", "t"}},
            "invalid args `conversationType` for command `create_conversation`: command create_conversation missing "
            "required key conversationType"},
           {"add_message",
            {{"conversationId", "c"}, {"message", message(1, {{"role", nullptr}})}},
            "invalid args `message` for command `add_message`: invalid type: null, expected a string"},
           {"rename_conversation",
            {{"id", "c"}},
            "invalid args `newTitle` for command `rename_conversation`: command rename_conversation missing required "
            "key newTitle"},
       }) {
    auto answer = call(c.command, c.args);
    ASSERT_FALSE(answer) << c.command;
    EXPECT_EQ(answer.error(), c.error);
  }
  EXPECT_TRUE(events.events().empty());
  EXPECT_EQ(count<ConversationsDb>("SELECT COUNT(*) FROM conversations"), 0);
}

TEST_F(ConversationTest, ListingPutsPinnedFirstThenNewest) {
  EXPECT_EQ(ok("get_conversations"), Json::array());
  for (const char* title : {"old", "pinned-old", "new", "pinned-new"}) {
    // Creates are 10 ms apart, so every updatedAt differs and the order is fixed.
    create(title, {{"conversationType", std::string(title).starts_with("pinned") ? "listen" : "chat"}});
    clock->t += std::chrono::milliseconds(10);
  }
  for (const auto& c : ok("get_conversations"))
    if (c["title"].get<std::string>().starts_with("pinned")) ok("toggle_pin", {{"id", c["id"]}});
  // Pinned rows come first, then rows by newest updatedAt. The type filter is case sensitive, and
  // null means no filter.
  EXPECT_EQ(titles(), (std::vector<std::string>{"pinned-new", "pinned-old", "new", "old"}));
  EXPECT_EQ(titles({{"conversationType", "chat"}}), (std::vector<std::string>{"new", "old"}));
  EXPECT_EQ(titles({{"conversationType", nullptr}}).size(), 4u);
  EXPECT_EQ(titles({{"conversationType", "Chat"}}), std::vector<std::string>{});
}

TEST_F(ConversationTest, CapDeletesTheOldestUnpinnedBeyondOneHundred) {
  // That makes 99 rows plus one create, 100 in all, so nothing is deleted yet.
  insert_rows(99, 1);
  create("hundredth");
  EXPECT_EQ(count<ConversationsDb>("SELECT COUNT(*) FROM conversations"), 100);
  // The 101st row goes over the cap. The oldest unpinned row, c1 with updatedAt 1, is deleted
  // along with its message m1, while the pinned c0 stays even though it is older.
  create("hundred-and-first");
  EXPECT_EQ(count<ConversationsDb>("SELECT COUNT(*) FROM conversations"), 100);
  EXPECT_EQ(count<ConversationsDb>("SELECT COUNT(*) FROM conversations WHERE id = 'c0'"), 1);  // pinned, oldest
  EXPECT_EQ(count<ConversationsDb>("SELECT COUNT(*) FROM conversations WHERE id = 'c1'"), 0);
  EXPECT_EQ(count<ConversationsDb>("SELECT COUNT(*) FROM conversation_messages WHERE id = 'm1'"), 0);
  EXPECT_EQ(count<ConversationsDb>("SELECT COUNT(*) FROM conversations WHERE id = 'c2'"), 1);
}

TEST_F(ConversationTest, CapNeverDeletesTheConversationJustCreated) {
  // Every existing row is pinned, so nothing can go. The new row survives too, leaving 101 rows.
  insert_rows(100, 100);
  auto created = create("new");
  EXPECT_EQ(created["title"], "new");
  EXPECT_EQ(events.names(), std::vector<std::string>{"conversations:created"});
  EXPECT_EQ(count<ConversationsDb>("SELECT COUNT(*) FROM conversations"), 101);
  EXPECT_EQ(ok("get_conversation", {{"id", created["id"]}}), created);
}

TEST_F(ConversationTest, AddMessageUpdatesTotalsAndOrdersByTimestamp) {
  auto id = create("c", {{"initialMessage", message(50, {{"tokensUsed", 10}})}})["id"];
  clock->t += std::chrono::milliseconds(7);
  events.clear();
  auto added =
      ok("add_message", {{"conversationId", id}, {"message", message(20, {{"tokensUsed", -5}, {"audioUrl", "a"}})}});
  EXPECT_EQ(added["conversationId"], id);
  EXPECT_EQ(added["tokensUsed"], -5);
  EXPECT_EQ(added["audioUrl"], "a");
  ASSERT_EQ(events.names(), std::vector<std::string>{"conversations:updated"});
  EXPECT_EQ(events.events()[0].payload->dump(), Json({{"conversationId", id}}).dump());
  ok("add_message", {{"conversationId", id}, {"message", message(30)}});
  auto loaded = ok("get_conversation", {{"id", id}});
  EXPECT_EQ(loaded["totalTokens"], 5);
  EXPECT_EQ(loaded["updatedAt"], now());
  std::vector<std::int64_t> stamps;
  for (const auto& m : loaded["messages"]) stamps.push_back(m["timestamp"]);
  // Messages come back ordered by timestamp (20, 30, 50), not in the order they were added.
  EXPECT_EQ(stamps, (std::vector<std::int64_t>{20, 30, 50}));
  auto stored = loaded["messages"][0];
  EXPECT_EQ(stored, added);
}

TEST_F(ConversationTest, AddMessageFailuresKeepNothing) {
  auto missing = call("add_message", {{"conversationId", "nobody"}, {"message", message(1)}});
  ASSERT_FALSE(missing);
  // An unknown conversation id fails on the foreign key, so the message row is refused.
  EXPECT_EQ(missing.error(), "FOREIGN KEY constraint failed");

  auto id = create("c")["id"];
  // The trigger makes the totalTokens update fail. The message insert is undone with it and no
  // event is sent.
  exec<ConversationsDb>(
      "CREATE TRIGGER refuse BEFORE UPDATE OF totalTokens ON conversations "
      "BEGIN SELECT RAISE(ABORT, 'update refused'); END;");
  events.clear();
  auto half = call("add_message", {{"conversationId", id}, {"message", message(1, {{"tokensUsed", 3}})}});
  ASSERT_FALSE(half);
  EXPECT_EQ(half.error(), "update refused");
  EXPECT_TRUE(events.events().empty());
  EXPECT_EQ(count<ConversationsDb>("SELECT COUNT(*) FROM conversation_messages"), 0);
}

TEST_F(ConversationTest, RenameAndDelete) {
  auto created = create("before", {{"initialMessage", message(1)}});
  auto id = created["id"];
  clock->t += std::chrono::milliseconds(3);
  events.clear();
  // An empty title is allowed. updatedAt moves to the current time while createdAt is kept.
  auto renamed = ok("rename_conversation", {{"id", id}, {"newTitle", ""}});
  EXPECT_EQ(renamed["title"], "");
  EXPECT_EQ(renamed["updatedAt"], now());
  EXPECT_EQ(renamed["createdAt"], created["createdAt"]);
  EXPECT_EQ(events.events()[0].payload->dump(), Json({{"conversationId", id}}).dump());

  events.clear();
  // An unknown id fails with the database's no-rows error and sends no event.
  auto unknown = call("rename_conversation", {{"id", "nobody"}, {"newTitle", "x"}});
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), "Query returned no rows");
  EXPECT_EQ(call("get_conversation", {{"id", "nobody"}}).error(), "Query returned no rows");
  EXPECT_TRUE(events.events().empty());

  ok("toggle_pin", {{"id", id}});
  // Deleting an unknown id still returns null and sends the deleted event. Deleting a pinned row
  // removes it along with its messages.
  for (const Json& target : {Json("nobody"), id}) {
    events.clear();
    EXPECT_EQ(ok("delete_conversation", {{"id", target}}), nullptr);
    ASSERT_EQ(events.names(), std::vector<std::string>{"conversations:deleted"});
    EXPECT_EQ(events.events()[0].payload->dump(), Json({{"id", target}}).dump());
  }
  EXPECT_EQ(count<ConversationsDb>("SELECT COUNT(*) FROM conversations"), 0);
  EXPECT_EQ(count<ConversationsDb>("SELECT COUNT(*) FROM conversation_messages"), 0);
}

TEST_F(ConversationTest, ParseStringArrayAcceptsOnlyAListOfStrings) {
  EXPECT_EQ(parse_string_array("[]").value(), std::vector<std::string>{});
  EXPECT_EQ(parse_string_array(" \t[ \"a\" ,\n\"b\\u00e9\" ]\r\n").value(), (std::vector<std::string>{"a", "bé"}));
  for (const char* bad : {"", "  ", "null", "{}", "[1]", "[\"a\",]", "[\"a\" \"b\"]", "[\"a\"", "[\"a\"] x", "[null]"})
    EXPECT_FALSE(parse_string_array(bad)) << bad;
}

}  // namespace
}  // namespace vorn
