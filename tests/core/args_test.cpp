/*
 * Checks how Args reads command arguments. It covers the fixed error texts for missing or mistyped
 * keys, optional keys that accept absence and null, integer range checks, the refusal of a bytes
 * payload, and lists read element by element.
 */
#include <gtest/gtest.h>

#include "core/command.h"

namespace vorn {
namespace {

CommandCall call_with(Json args) {
  // The third field is false for a JSON payload. A bytes payload sets it to true, as at the end of
  // this file.
  return CommandCall{"open_external", std::move(args), false, "main"};
}

TEST(Args, RequiredAndOptionalReadsGiveTheFixedTexts) {
  struct Case {
    const char* args;
    const char* error;  // nullptr: read succeeds
  };
  // Each error is "invalid args `key` for command `name`: " followed by the detail. For get, null
  // counts as the wrong type, not as absence.
  const Case cases[] = {
      {R"({"url": "https://a.example"})", nullptr},
      {R"({})", "invalid args `url` for command `open_external`: command open_external missing required key url"},
      {R"({"url": null})", "invalid args `url` for command `open_external`: invalid type: null, expected a string"},
      {R"({"url": 5})", "invalid args `url` for command `open_external`: invalid type: integer `5`, expected a string"},
      {R"({"url": true})",
       "invalid args `url` for command `open_external`: invalid type: boolean `true`, expected a string"},
      {R"({"url": [1]})", "invalid args `url` for command `open_external`: invalid type: sequence, expected a string"},
      {R"({"url": {}})", "invalid args `url` for command `open_external`: invalid type: map, expected a string"},
  };
  for (const auto& c : cases) {
    auto call = call_with(Json::parse(c.args));
    auto url = Args(call).get<std::string>("url");
    if (c.error) {
      ASSERT_FALSE(url) << c.args;
      EXPECT_EQ(url.error(), c.error);
    } else {
      ASSERT_TRUE(url) << url.error();
    }
  }
}

TEST(Args, OptionalKeysAcceptAbsenceAndNull) {
  auto call = call_with(Json::parse(R"({"a": null, "n": 3})"));
  Args args(call);
  // opt gives an empty optional for both null and a missing key. value() only unwraps the Result.
  EXPECT_FALSE(args.opt<std::string>("a").value());
  EXPECT_FALSE(args.opt<std::string>("missing").value());
  EXPECT_EQ(args.opt<std::int64_t>("n").value(), 3);
  // A key that is present but has the wrong type is still an error for opt.
  EXPECT_EQ(args.opt<bool>("n").error(),
            "invalid args `n` for command `open_external`: invalid type: integer `3`, expected a boolean");
}

TEST(Args, IntegerRangesAndBytesPayload) {
  auto call = call_with(Json::parse(R"({"d": -1, "f": 1.5, "big": 4294967296})"));
  Args args(call);
  // Out of range is reported as "invalid value", while a fraction is reported as "invalid type".
  EXPECT_EQ(args.get<std::uint32_t>("d").error(),
            "invalid args `d` for command `open_external`: invalid value: integer `-1`, expected u32");
  EXPECT_EQ(args.get<std::int64_t>("f").error(),
            "invalid args `f` for command `open_external`: invalid type: floating point `1.5`, expected i64");
  // 4294967296 is 2^32, one past the u32 maximum, but it fits in u64.
  EXPECT_FALSE(args.get<std::uint32_t>("big"));
  EXPECT_EQ(args.get<std::uint64_t>("big").value(), 4294967296u);

  CommandCall bytes{"open_external", Json(), true, "main"};
  // With a bytes payload, every key read fails and names the key that was asked for.
  EXPECT_EQ(Args(bytes).get<std::string>("url").error(),
            "invalid args `url` for command `open_external`: command open_external expected a value for key url but "
            "the IPC call used a bytes payload");
}

TEST(Args, ListsReadEveryElement) {
  auto call = call_with(Json::parse(R"({"tags": ["a", "b"], "bad": ["a", 2]})"));
  Args args(call);
  EXPECT_EQ(args.get<std::vector<std::string>>("tags").value(), (std::vector<std::string>{"a", "b"}));
  // A list fails at its first bad element, and the error reports that element's type.
  EXPECT_EQ(args.get<std::vector<std::string>>("bad").error(),
            "invalid args `bad` for command `open_external`: invalid type: integer `2`, expected a string");
}

}  // namespace
}  // namespace vorn
