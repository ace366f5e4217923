/*
 * Table-driven tests of merge_listen_context. Each case gives an optional stored context and an
 * update, and expects every field the update carries, even an empty string or an empty keyword
 * list, to replace the stored one. Fields absent from the update keep their stored value. With
 * nothing stored, the update is taken as it is.
 */
#include "realtime/listening/listen_context_merge.h"

#include <gtest/gtest.h>

#include "realtime/listen_context.h"

namespace vorn {
namespace {

using Context = ListenContext;
using Words = std::vector<std::string>;

// Sets all eight fields in declaration order, so the cases can check that absent update fields
// leave each one untouched.
Context with_all() {
  return {"Panel interview", "fr", "interview", Words{"b", "c"}, "natural", "simple", "long", "Slides"};
}

struct MergeCase {
  std::string name;
  std::optional<Context> stored;
  Context update;
  Context expected;
};

class MergeListenContext : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeListenContext, ReplacesOnlyWhatTheUpdateCarries) {
  EXPECT_EQ(merge_listen_context(GetParam().stored, GetParam().update), GetParam().expected);
}

std::vector<MergeCase> merge_cases() {
  Context interview_fr;
  interview_fr.mode = "interview";
  interview_fr.language = "fr";
  Context description_only;
  description_only.description = "Hiring for SRE";
  Context all_three = interview_fr;
  all_three.description = "Hiring for SRE";

  Context empties;
  empties.keywords = Words{};
  empties.description = "";
  Context emptied = with_all();
  emptied.keywords = Words{};
  emptied.description = "";

  Context keywords_a;
  keywords_a.keywords = Words{"a"};
  Context replaced = with_all();
  replaced.keywords = Words{"a"};

  return {
      {"NothingStoredTakesTheUpdate", std::nullopt, description_only, description_only},
      {"FieldsAccumulate", interview_fr, description_only, all_three},
      {"EmptyValuesReplace", with_all(), empties, emptied},
      {"KeywordsReplacedWhole", with_all(), keywords_a, replaced},
      {"AbsentLeavesUnchanged", with_all(), Context{}, with_all()},
      {"EverythingReplaced", Context{"x", "de", "meeting", Words{}, "plain", "advanced", "short", ""}, with_all(),
       with_all()},
  };
}

// The case name becomes the test name, so each name must be unique and a valid test identifier.
INSTANTIATE_TEST_SUITE_P(Cases, MergeListenContext, testing::ValuesIn(merge_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vorn
