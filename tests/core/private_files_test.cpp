/*
 * Checks that the app's data folder and its private files end up readable only by their owner,
 * whatever mode they had before. It also checks that a symbolic link standing where either should
 * be is refused without touching what it points to. Each test works in its own temporary folder.
 */
#include "core/private_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "core/paths.h"
#include "lib/temp_folder.h"

namespace vorn {
namespace {

// Uses lstat so a link reports its own mode, not its target's. The mask keeps the permission bits
// plus the set-id and sticky bits, so a stray one of those would also fail an equality check.
unsigned mode_of(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(PrivateFiles, TheDataFolderIsTightenedWhetherItIsNewOrThere) {
  struct Case {
    const char* name;
    int existing_mode;  // -1: no folder yet
  };
  for (auto c : {Case{"fresh", -1}, Case{"open to all", 0777}, Case{"readable", 0755}, Case{"private", 0700}}) {
    SCOPED_TRACE(c.name);
    TempFolder home;
    auto dir = home.path() / "share" / kAppIdentifier;
    if (c.existing_mode >= 0) {
      std::filesystem::create_directories(dir);
      ASSERT_EQ(::chmod(dir.c_str(), static_cast<mode_t>(c.existing_mode)), 0);
    }
    ::setenv("XDG_DATA_HOME", (home.path() / "share").c_str(), 1);
    // The folder is found through XDG_DATA_HOME, which is process-wide. It is unset before the
    // assertions below because they return early on failure and would otherwise leave it set for
    // later tests.
    auto made = app_data_dir();
    ::unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(made) << made.error();
    EXPECT_EQ(*made, dir);
    EXPECT_EQ(mode_of(dir), 0700u);
  }
}

TEST(PrivateFiles, AFileIsCreatedOrTightenedKeepingItsBytes) {
  TempFolder tmp;
  auto fresh = tmp.path() / "fresh.db";
  ASSERT_TRUE(make_private_file(fresh));
  EXPECT_EQ(mode_of(fresh), 0600u);
  EXPECT_EQ(std::filesystem::file_size(fresh), 0u);

  auto existing = tmp.path() / "existing.db";
  // The temporary stream closes at the end of this statement, so the four bytes are on disk before
  // the chmod and the size check.
  std::ofstream(existing) << "kept";
  ASSERT_EQ(::chmod(existing.c_str(), 0644), 0);
  ASSERT_TRUE(make_private_file(existing));
  EXPECT_EQ(mode_of(existing), 0600u);
  EXPECT_EQ(std::filesystem::file_size(existing), 4u);
}

TEST(PrivateFiles, ALinkInTheFolderOrFilesPlaceIsNotFollowed) {
  TempFolder tmp;
  auto elsewhere = tmp.path() / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  ASSERT_EQ(::chmod(elsewhere.c_str(), 0755), 0);
  std::ofstream(elsewhere / "file") << "x";
  ASSERT_EQ(::chmod((elsewhere / "file").c_str(), 0644), 0);
  std::filesystem::create_directory_symlink(elsewhere, tmp.path() / "dir-link");
  std::filesystem::create_symlink(elsewhere / "file", tmp.path() / "file-link");

  EXPECT_FALSE(make_private_dir(tmp.path() / "dir-link"));
  EXPECT_FALSE(make_private_file(tmp.path() / "file-link"));
  EXPECT_EQ(mode_of(elsewhere), 0755u);
  EXPECT_EQ(mode_of(elsewhere / "file"), 0644u);
}

}  // namespace
}  // namespace vorn
