#include "platform/kv_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "lib/temp_folder.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

Json file_json(const fs::path& file) {
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  return Json::parse(text.str(), nullptr, false);
}

struct KvStoreTest : testing::Test {
  TempFolder folder;
  Runtime runtime{1, 1};
  KvStoreFacility facility{runtime, [this]() -> Result<fs::path> { return folder.path(); }};
};

TEST_F(KvStoreTest, OneStorePerFileWhateverTheNameUsed) {
  auto first = facility.open("a.json", 100ms).value();
  EXPECT_EQ(facility.open("a.json", 5s).value(), first);
  EXPECT_EQ(facility.open("./a.json", 100ms).value(), first);
  EXPECT_EQ(facility.open(folder.path() / "a.json", 100ms).value(), first);
  EXPECT_NE(facility.open("b.json", 100ms).value(), first);
  first->set("k", 1);
  EXPECT_EQ(facility.open("a.json", 100ms).value()->get("k"), Json(1));
  EXPECT_EQ(first->get("missing"), std::nullopt);
}

TEST_F(KvStoreTest, AChangeIsWrittenOnItsOwnShortlyAfter) {
  auto store = facility.open("auto.json", 100ms).value();
  for (int i = 1; i <= 50; ++i) store->set("k", i);
  auto file = folder.path() / "auto.json";
  for (auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;) {
    if (file_json(file) == Json({{"k", 50}})) break;
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(file_json(file), Json({{"k", 50}}));
}

TEST_F(KvStoreTest, AChangeStillPendingIsWrittenWhenTheStoreEnds) {
  auto file = folder.path() / "late.json";
  {
    KvStoreFacility own{runtime, [this]() -> Result<fs::path> { return folder.path(); }};
    own.open("late.json", 1h).value()->set("k", "v");
    EXPECT_FALSE(fs::exists(file));
  }
  EXPECT_EQ(file_json(file), Json({{"k", "v"}}));
}

TEST_F(KvStoreTest, FolderAndWriteFailuresReachTheCaller) {
  KvStoreFacility homeless{runtime, []() -> Result<fs::path> { return fail("no data folder"); }};
  EXPECT_EQ(homeless.open("a.json", 100ms).error(), "no data folder");

  fs::create_directory(folder.path() / "dir.json");
  auto store = facility.open("dir.json", 100ms).value();
  EXPECT_EQ(store->get("k"), std::nullopt);
  store->set("k", 1);
  EXPECT_EQ(store->save().error(),
            fmt::format("Failed to replace {}: Is a directory", (folder.path() / "dir.json").string()));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace vorn
