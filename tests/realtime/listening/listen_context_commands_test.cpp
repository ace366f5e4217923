/*
 * Exercises the listen-context commands registered on a dispatcher: get, set, clear and update of
 * the stored context, set_preferred_language and get_recent_transcript. The fixture registers them
 * against the test app's live state, and go_live marks the session active with a sender whose
 * queue the tests drain to see which session.update messages went out. Plain set and clear only
 * change the store. Update and language changes also recompute the session's reply budget and,
 * while the session is live, send new instructions built from the merged context and any stored
 * resume.
 */
#include "realtime/listening/listen_context_commands.h"

#include <gtest/gtest.h>

#include "core/dispatcher.h"
#include "fakes/inline_main_thread.h"
#include "fakes/recording_events.h"
#include "fakes/test_app.h"
#include "lib/temp_folder.h"
#include "realtime/listening/answer_instructions.h"
#include "realtime/listening/question_detection.h"
#include "realtime/session_lifecycle.h"
#include "resume/resume_store.h"

namespace vorn {
namespace {

struct ListenContextCommands : testing::Test, TestApp {
  ListenContextCommands() : TestApp(1, 1) {}
  TempFolder dir;
  OutgoingQueue queue = make_outgoing_queue();

  void SetUp() override {
    register_listen_context_commands(dispatcher, state.live, open_stores_in(dir.path() / "data").resume);
  }

  Result<Json> call(const std::string& name, Json args = Json::object()) {
    return call_command(dispatcher, name, args);
  }
  // On failure this records a non-fatal test failure and returns the string failed, so later
  // comparisons also fail visibly.
  Json ok(const std::string& name, Json args = Json::object()) {
    auto answer = call(name, std::move(args));
    EXPECT_TRUE(answer) << answer.error();
    return answer.value_or(Json("failed"));
  }
  // Marks the session active and points its sender at the fixture's queue, so sent() can observe
  // outgoing messages.
  void go_live() {
    state.live.record
        ->with([&](RealtimeSession& s) {
          s.is_active = true;
          s.ws_sender = queue.sender;
        })
        .value();
  }
  // Drains every message queued so far and parses each as JSON, so a later call sees only messages
  // sent after this one.
  std::vector<Json> sent() {
    std::vector<Json> out;
    OutgoingMessage message;
    while (queue.receiver.poll(message, [] {}) == OutgoingReceiver::Poll::item)
      out.push_back(Json::parse(message.text));
    return out;
  }
  // Reads reply_token_budget under the session lock; in these tests 0 means no command has set it.
  std::uint32_t budget() {
    return state.live.record->with([](RealtimeSession& s) { return s.reply_token_budget; }).value();
  }
};

// What get returns for a stored context whose fields are all absent.
Json nulls() {
  return Json::parse(R"({"description":null,"language":null,"mode":null,"keywords":null,"responseStyle":null,
                         "vocabularyLevel":null,"responseLength":null,"screenContext":null})");
}

// An empty object is a valid context with every field absent, which get returns as all nulls. That
// differs from nothing stored, which get returns as a plain null.
TEST_F(ListenContextCommands, StoreStartsEmptyAndAnEmptyObjectIsAContext) {
  EXPECT_EQ(ok("get_listen_context"), Json(nullptr));
  EXPECT_EQ(ok("set_listen_context", {{"context", Json::object()}}), Json(nullptr));
  EXPECT_EQ(ok("get_listen_context").dump(), nulls().dump());
  EXPECT_EQ(ok("clear_listen_context"), Json(nullptr));
  EXPECT_EQ(ok("get_listen_context"), Json(nullptr));
}

TEST_F(ListenContextCommands, SetMergesFieldByField) {
  struct Step {
    Json update;
    std::vector<std::pair<std::string, Json>> expected;  // fields of the stored context afterwards
  };
  // Each step merges into what earlier steps stored. A null field such as mode in step three keeps
  // the stored value, and unknown keys are ignored. Empty strings and arrays replace the stored
  // value, keywords are replaced as a whole, and the positional array form merges the same way.
  std::vector<Step> steps = {
      {{{"mode", "interview"}, {"language", "fr"}}, {{"mode", "interview"}, {"language", "fr"}}},
      {{{"description", "SRE panel"}}, {{"mode", "interview"}, {"language", "fr"}, {"description", "SRE panel"}}},
      {{{"keywords", {"b", "c"}}, {"mode", nullptr}}, {{"mode", "interview"}, {"keywords", {"b", "c"}}}},
      {{{"keywords", {"a"}}, {"unknown", 5}}, {{"keywords", {"a"}}}},
      {{{"keywords", Json::array()}, {"description", ""}}, {{"keywords", Json::array()}, {"description", ""}}},
      {Json::array({nullptr, "de", nullptr, nullptr, "natural", nullptr, "long", "IDE"}),
       {{"language", "de"}, {"responseStyle", "natural"}, {"responseLength", "long"}, {"screenContext", "IDE"}}},
  };
  for (const auto& step : steps) {
    ok("set_listen_context", {{"context", step.update}});
    Json stored = ok("get_listen_context");
    for (const auto& [key, value] : step.expected) EXPECT_EQ(stored[key], value) << step.update.dump() << " " << key;
  }
  EXPECT_EQ(budget(), 0u);  // a plain set leaves the session alone
}

TEST_F(ListenContextCommands, UnreadableContextIsRejectedAndNothingStored) {
  struct Case {
    Json args;
    std::string error;
  };
  std::vector<Case> cases = {
      {Json::object(),
       "invalid args `context` for command `set_listen_context`: command set_listen_context missing "
       "required key context"},
      {{{"context", Json::array({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr})}},
       "invalid args `context` for command `set_listen_context`: invalid length 7, expected struct ListenContext with "
       "8 elements"},
      {{{"context", Json::array({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr})}},
       "invalid args `context` for command `set_listen_context`: invalid length 9, expected fewer elements in array"},
      {{{"context", "interview"}},
       "invalid args `context` for command `set_listen_context`: invalid type: string \"interview\", expected struct "
       "ListenContext"},
      {{{"context", {{"mode", 3}}}},
       "invalid args `context` for command `set_listen_context`: invalid type: integer `3`, expected a string"},
      {{{"context", {{"keywords", {"a", 1}}}}},
       "invalid args `context` for command `set_listen_context`: invalid type: integer `1`, expected a string"},
  };
  for (const auto& c : cases) {
    auto answer = call("set_listen_context", c.args);
    ASSERT_FALSE(answer) << c.args.dump();
    EXPECT_EQ(answer.error(), c.error);
  }
  // None of the rejected calls stored anything, and the valid eight-element array afterwards shows
  // that the store still accepts input.
  EXPECT_EQ(ok("get_listen_context"), Json(nullptr));
  auto eight = Json::array({"d", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
  ok("set_listen_context", {{"context", eight}});
  EXPECT_EQ(ok("get_listen_context")["description"], "d");
}

// update computes the budget even with no live session, so long gives 600 while nothing is sent.
// Once live, each update sends exactly one session.update whose instructions equal
// build_answer_instructions on the merged context with no resume.
TEST_F(ListenContextCommands, UpdateSetsTheBudgetAndSendsOneSessionUpdateWhileLive) {
  ok("update_listen_context", {{"context", {{"responseLength", "long"}}}});
  EXPECT_EQ(budget(), 600u);
  EXPECT_TRUE(sent().empty());  // no session, nothing sent

  go_live();
  // Long differs from long only in case, so it falls back to the default 320.
  for (auto [length, expected] : {std::pair{"short", 160u}, {"Long", 320u}, {"long", 600u}}) {
    ok("update_listen_context", {{"context", {{"responseLength", length}, {"description", "Budget review"}}}});
    EXPECT_EQ(budget(), expected) << length;
    auto messages = sent();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["type"], "session.update");
    ListenContext merged;
    merged.description = "Budget review";
    merged.response_length = length;
    EXPECT_EQ(messages[0]["session"]["instructions"], build_answer_instructions(merged, std::nullopt));
    // With no language in the context, the transcription settings carry no language key at all.
    EXPECT_FALSE(messages[0]["session"]["audio"]["input"]["transcription"].contains("language"));
  }
}

// A stored resume enters the instructions only when the mode is exactly interview. An empty
// language is passed to transcription as an empty string rather than left out.
TEST_F(ListenContextCommands, InterviewUpdateCarriesTheStoredCv) {
  ExtractedDocument cv{"cv.pdf", "Ten years of distributed systems.", std::nullopt, 1};
  ASSERT_TRUE(store_resume(state.stores->resume, cv));
  go_live();
  ok("update_listen_context", {{"context", {{"mode", "interview"}, {"language", ""}}}});
  auto messages = sent();
  ASSERT_EQ(messages.size(), 1u);
  std::string instructions = messages[0]["session"]["instructions"];
  EXPECT_NE(instructions.find(":\nUser's CV/resume:\nTen years of distributed systems."), std::string::npos);
  EXPECT_EQ(messages[0]["session"]["audio"]["input"]["transcription"]["language"], "");

  ok("update_listen_context", {{"context", {{"mode", "Interview"}}}});
  std::string other = sent().at(0)["session"]["instructions"];
  EXPECT_EQ(other.find("User's CV/resume"), std::string::npos);
}

// set_preferred_language writes the context's language field and creates a context if none is
// stored; auto then reads back as absent. It recomputes the budget from the stored length and,
// while live, sends one update naming the language.
TEST_F(ListenContextCommands, PreferredLanguage) {
  ok("set_preferred_language", {{"language", "auto"}});
  EXPECT_EQ(ok("get_listen_context").dump(), nulls().dump());

  go_live();
  ok("set_listen_context", {{"context", {{"responseLength", "short"}}}});
  ok("set_preferred_language", {{"language", "fr"}});
  auto fr = sent();
  ASSERT_EQ(fr.size(), 1u);
  EXPECT_EQ(fr[0]["session"]["audio"]["input"]["transcription"]["language"], "fr");
  EXPECT_NE(fr[0]["session"]["instructions"].get<std::string>().find("target language: fr."), std::string::npos);
  EXPECT_EQ(budget(), 160u);
  EXPECT_EQ(ok("get_listen_context")["responseLength"], "short");

  // Both auto and empty clear the stored language, so the second message of each pair omits the
  // language key; the first comes from the fr call just before.
  for (std::string automatic : {"auto", ""}) {
    ok("set_preferred_language", {{"language", "fr"}});
    ok("set_preferred_language", {{"language", automatic}});
    EXPECT_EQ(ok("get_listen_context")["language"], Json(nullptr));
    auto messages = sent();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_FALSE(messages[1]["session"]["audio"]["input"]["transcription"].contains("language"));
  }
  // Only lowercase auto is treated as automatic, so AUTO is stored as given.
  ok("set_preferred_language", {{"language", "AUTO"}});
  EXPECT_EQ(ok("get_listen_context")["language"], "AUTO");

  auto bad = call("set_preferred_language", {{"language", 7}});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(),
            "invalid args `language` for command `set_preferred_language`: invalid type: integer `7`, "
            "expected a string");
}

// clear and set only touch the store, so nothing is sent and the budget from the earlier update
// stays at 600.
TEST_F(ListenContextCommands, ClearAndSetDuringASessionSendNothing) {
  go_live();
  ok("update_listen_context", {{"context", {{"responseLength", "long"}}}});
  // Discards the message from that update so that only later ones are checked.
  sent();
  ok("clear_listen_context");
  ok("set_listen_context", {{"context", {{"responseLength", "short"}}}});
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(budget(), 600u);
}

// detect_question keeps the ten most recent transcript parts, so of twelve parts the first two
// drop out. Stopping the session empties the list, and the budget stays 0.
TEST_F(ListenContextCommands, RecentTranscriptHoldsTheLastTenUntilStop) {
  EXPECT_EQ(ok("get_recent_transcript"), Json::array());
  go_live();
  SessionTicket ticket{state.live.record, 0};
  SteadyClock clock;
  DetectionEnv env{events, clock, "http://127.0.0.1:9"};
  for (int i = 1; i <= 12; ++i) detect_question(ticket, env, fmt::format("part {}", i));
  Json expected = Json::array();
  for (int i = 3; i <= 12; ++i) expected.push_back(fmt::format("part {}", i));
  EXPECT_EQ(ok("get_recent_transcript"), expected);
  ASSERT_TRUE(stop_live_session(state.live));
  EXPECT_EQ(ok("get_recent_transcript"), Json::array());
  EXPECT_EQ(budget(), 0u);
}

// A callback throwing inside the listen_context lock poisons it, and the catch lets the test go
// on. Afterwards each command that takes that lock fails with the poisoned-lock message, and the
// failed update leaves the session budget at 0.
TEST_F(ListenContextCommands, PoisonedLocksFailTheCommands) {
  try {
    state.live.listen_context.with([](auto&) { throw std::runtime_error("boom"); }).value();
  } catch (const std::runtime_error&) {
  }
  for (const auto& name : {"get_listen_context", "clear_listen_context"}) {
    auto answer = call(name);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "poisoned lock: another task failed inside");
  }
  auto update = call("update_listen_context", {{"context", {{"responseLength", "long"}}}});
  ASSERT_FALSE(update);
  EXPECT_EQ(update.error(), "poisoned lock: another task failed inside");
  EXPECT_EQ(budget(), 0u);
}

// With the session record poisoned instead, update changes the stored context before failing on
// the session, so the new mode persists even though the command reports an error.
// get_recent_transcript fails as well.
TEST_F(ListenContextCommands, PoisonedSessionFailsTheUpdateAfterTheStoreChanged) {
  try {
    state.live.record->with([](auto&) { throw std::runtime_error("boom"); }).value();
  } catch (const std::runtime_error&) {
  }
  auto update = call("update_listen_context", {{"context", {{"mode", "meeting"}}}});
  ASSERT_FALSE(update);
  EXPECT_EQ(update.error(), "poisoned lock: another task failed inside");
  EXPECT_EQ(ok("get_listen_context")["mode"], "meeting");
  EXPECT_FALSE(call("get_recent_transcript"));
}

}  // namespace
}  // namespace vorn
