/*
 * Checks Guarded: an exception thrown inside with() passes out and poisons the lock for good, and
 * sections on several threads exclude one another.
 */
#include "core/guarded.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace vorn {
namespace {

TEST(Guarded, ExceptionInsideTheSectionPoisonsForGood) {
  Guarded<int> value;
  ASSERT_TRUE(value.with([](int& v) { v = 1; }));
  EXPECT_THROW((void)value.with([](int&) -> int { throw std::runtime_error("boom"); }), std::runtime_error);
  // Locking twice shows that the poison stays for every later lock, not just the next one.
  for (int i = 0; i < 2; ++i) {
    auto lock = value.lock();
    ASSERT_FALSE(lock);
    EXPECT_EQ(lock.error(), "poisoned lock: another task failed inside");
  }
}

TEST(Guarded, SectionsAreExclusive) {
  Guarded<long> counter;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) (void)counter.with([](long& v) { ++v; });
    });
  for (auto& t : threads) t.join();
  // 4 threads × 10000 increments; any lost update would leave less than 40000.
  EXPECT_EQ(counter.with([](long& v) { return v; }).value(), 40000);
}

}  // namespace
}  // namespace vorn
