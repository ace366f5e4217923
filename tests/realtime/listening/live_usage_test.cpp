/*
 * Checks that report_live_usage hands each token, reservation id and cumulative total to the
 * reporter, and logs one line per outcome: an INFO line with the total on success, and a WARN line
 * with the reporter's error on failure.
 */
#include "realtime/listening/live_usage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/log.h"
#include "fakes/recording_usage_reporter.h"

namespace vorn {
namespace {

std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(LiveUsage, ReportsTheCumulativeTotalAndLogsEachOutcome) {
  // Removing the directory first means the log holds only this run's lines.
  auto dir = std::filesystem::path(testing::TempDir()) / "vorn-live-usage-test";
  std::filesystem::remove_all(dir);
  auto file = dir / "vorn.log";
  ASSERT_TRUE(log::init(file));

  // The reporter fails only at a total of 350, so the second of the three reports takes the
  // warning path.
  RecordingUsageReporter reporter([](const LiveUsage& usage) -> Status {
    if (usage.total_tokens == 350) return fail("Realtime usage report failed: 401 Unauthorized nope");
    return {};
  });
  std::uint64_t total = 0;
  // The running sum gives totals 100, 350 (100 + 250) and 400 (350 + 50).
  for (std::uint64_t answer : {100u, 250u, 50u}) report_live_usage(reporter, {"tok", "res-1", total += answer});

  using Call = std::tuple<std::string, std::string, std::uint64_t>;
  std::vector<Call> calls;
  for (const auto& usage : reporter.reports())
    calls.emplace_back(usage.token, usage.reservation_id, usage.total_tokens);
  // The failed report is still recorded, so there are three calls, not two.
  EXPECT_EQ(calls, (std::vector<Call>{{"tok", "res-1", 100}, {"tok", "res-1", 350}, {"tok", "res-1", 400}}));
  auto text = read_all(file);
  EXPECT_NE(text.find("[app_lib::realtime][INFO] [realtime][usage] Report réussi (totalTokens=100)\n"),
            std::string::npos);
  EXPECT_NE(text.find("[app_lib::realtime][WARN] [realtime][usage] Échec du reporting d'usage en direct: "
                      "Realtime usage report failed: 401 Unauthorized nope\n"),
            std::string::npos);
  // The third report is logged after the failure, which shows that one failure does not stop later
  // reports.
  EXPECT_NE(text.find("(totalTokens=400)"), std::string::npos);
}

}  // namespace
}  // namespace vorn
