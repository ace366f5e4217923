#include "net/sse_reader.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Everything a reader must get through: CRLF ends, comments, event names, "data:" without the space,
// a payload that is not JSON, characters of 2, 3 and 4 bytes, Unicode white space around a line.
const std::string kBody =
    ": keep-alive\r\n"
    "event: message\r\n"
    "data: {\"t\":\"é\"}\r\n"
    "\r\n"
    "data:{\"t\":\"skipped\"}\n"
    "data: not json\n"
    "\xC2\xA0 data: {\"t\":\"€ 😀\"}\xE3\x80\x80\n"
    "data: {\"t\":\"\"}\n"
    "data: [DONE]\n"
    "data: {\"t\":\"after done\"}\n";

const std::vector<std::string> kExpected = {"é", "€ 😀", ""};

std::vector<std::string> read_all(SseReader& reader, const std::vector<std::string_view>& chunks) {
  std::vector<std::string> seen;
  for (auto chunk : chunks) {
    reader.feed(chunk, [&](const Json& payload) {
      seen.push_back(payload.value("t", "?"));
      return true;
    });
  }
  return seen;
}

TEST(SseReader, EverySplitOfTheBodyGivesTheSamePayloads) {
  std::string_view body(kBody);
  for (std::size_t cut = 0; cut <= body.size(); ++cut) {
    SseReader reader;
    EXPECT_EQ(read_all(reader, {body.substr(0, cut), body.substr(cut)}), kExpected) << "cut at " << cut;
    EXPECT_TRUE(reader.ended());
  }
  SseReader bytewise;
  std::vector<std::string_view> bytes;
  for (std::size_t i = 0; i < body.size(); ++i) bytes.push_back(body.substr(i, 1));
  EXPECT_EQ(read_all(bytewise, bytes), kExpected);
}

TEST(SseReader, InvalidBytesBecomeReplacementCharacters) {
  SseReader reader;
  // A lone continuation byte, a truncated 3-byte sequence, then an overlong form.
  EXPECT_EQ(read_all(reader, {"data: {\"t\":\"a\x80", "b\xE2\x82", "\"}\ndata: {\"t\":\"\xC0\xAF\"}\n"}),
            (std::vector<std::string>{"a\uFFFDb\uFFFD", "\uFFFD\uFFFD"}));
}

TEST(SseReader, AnUnterminatedLastLineIsNotHandled) {
  SseReader reader;
  EXPECT_EQ(read_all(reader, {"data: {\"t\":\"one\"}\n", "data: {\"t\":\"two\"}"}), (std::vector<std::string>{"one"}));
  EXPECT_FALSE(reader.ended());
}

TEST(SseReader, ALineIsCappedWhetherItEndsOrNot) {
  const std::string at_cap = "data: \"" + std::string(SseReader::kMaxLineBytes - 8, 'x');  // with `"`: the cap
  struct Case {
    std::vector<std::string> chunks;
    bool fails;
  };
  std::vector<Case> cases = {
      {{at_cap + "\"\n", "data: 2\n"}, false},
      {{at_cap + "y\"\n", "data: 2\n"}, true},  // one line, whole in one chunk
      {{at_cap, "y\"", "\ndata: 2\n"}, true},   // growing without a line feed
      {{"data: 1\n", std::string(SseReader::kMaxLineBytes + 1, 'z')}, true},
  };
  for (const auto& c : cases) {
    SseReader reader;
    std::vector<Json> seen;
    bool going = true;
    for (const auto& chunk : c.chunks)
      going = reader.feed(chunk, [&](const Json& p) {
        seen.push_back(p);
        return true;
      }) && going;
    EXPECT_EQ(going, !c.fails);
    EXPECT_EQ(reader.failure().has_value(), c.fails);
    if (c.fails) {
      EXPECT_EQ(*reader.failure(), "the server sent a stream line longer than 1048576 bytes");
    } else {
      EXPECT_EQ(seen.size(), 2u);
    }
  }
}

TEST(SseReader, TheConsumerCanEndTheStream) {
  SseReader reader;
  int calls = 0;
  auto stop = [&](const Json&) { return ++calls < 2; };
  EXPECT_TRUE(reader.feed("data: 1\n", stop));
  EXPECT_FALSE(reader.feed("data: 2\ndata: 3\n", stop));
  EXPECT_FALSE(reader.feed("data: 4\n", stop));
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace vorn
