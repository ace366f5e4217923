#include "stores/open_stores.h"

#include <gtest/gtest.h>

#include <fstream>

#include "lib/temp_folder.h"

namespace vorn {
namespace {

std::vector<std::string> columns_of(SqliteConnection& db, const std::string& table) {
  auto statement = db.prepare("SELECT name FROM pragma_table_info(?1)").value();
  EXPECT_TRUE(statement.bind({table}));
  std::vector<std::string> names;
  while (statement.step().value()) names.push_back(statement.text(0).value());
  return names;
}

// Expects the query to give at least one row and returns column 0 of that first row as text.
std::string single_text(SqliteConnection& db, const char* sql) {
  auto statement = db.prepare(sql).value();
  EXPECT_TRUE(statement.step().value()) << sql;
  return statement.text(0).value();
}

// Opens the file directly, without open_stores, so no schema is created or migrated.
SqliteConnection raw_open(const std::filesystem::path& file) {
  return SqliteConnection::open(file).value();
}

// Uses its own connection, so it can inspect a file even after open_stores failed and returned no
// stores.
bool has_table(const std::filesystem::path& file, const std::string& table) {
  auto db = raw_open(file);
  auto statement = db.prepare("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?1").value();
  EXPECT_TRUE(statement.bind({table}));
  EXPECT_TRUE(statement.step().value());
  return statement.integer(0).value() == 1;
}

struct OpenStoresTest : testing::Test {
  TempFolder tmp;
  SystemWallClock clock;
};

// Neither folder level exists yet, so open_stores must create the directories as well as the three
// files.
TEST_F(OpenStoresTest, FreshFolderGetsThreeStoresWithTheFullSchema) {
  auto dir = tmp.path() / "a" / "com.vorn.app";
  auto stores = open_stores(dir, clock);
  ASSERT_TRUE(stores) << stores.error();
  for (const char* file : {"notes.db", "resume.db", "conversations.db"}) EXPECT_TRUE(exists(dir / file)) << file;

  auto notes = (*stores)->notes.lock().value();
  EXPECT_EQ(columns_of(*notes, "notes"),
            (std::vector<std::string>{"id", "title", "content", "tags", "noteType", "status", "transcript", "duration",
                                      "createdAt", "updatedAt", "favorite", "archived", "color", "typeLabel"}));
  // notes.db runs in write-ahead-log mode.
  EXPECT_EQ(single_text(*notes, "PRAGMA journal_mode"), "wal");

  auto resume = (*stores)->resume.lock().value();
  EXPECT_EQ(columns_of(*resume, "resume"),
            (std::vector<std::string>{"id", "fileName", "content", "updatedAt", "thumbnail"}));
  EXPECT_EQ(columns_of(*resume, "context_attachments"),
            (std::vector<std::string>{"id", "fileName", "content", "updatedAt", "thumbnail"}));
  // resume holds at most one row: the CHECK on id refuses id 2.
  auto second_row =
      execute_sql(*resume, "INSERT INTO resume (id, fileName, content, updatedAt) VALUES (2, 'a', 'b', 0)");
  EXPECT_EQ(second_row.error(), "CHECK constraint failed: id = 1");

  auto conversations = (*stores)->conversations.lock().value();
  // For messages only the column count is checked; the refused orphan insert shows that foreign
  // keys are enforced on this connection.
  EXPECT_EQ(columns_of(*conversations, "conversation_messages").size(), 10u);
  auto orphan = execute_sql(*conversations,
                            "INSERT INTO conversation_messages (id, conversationId, role, content, type, timestamp) "
                            "VALUES ('m', 'nobody', 'user', 'hi', 'text', 1)");
  EXPECT_EQ(orphan.error(), "FOREIGN KEY constraint failed");
}

// A leftover WAL file that others can read, and later a resume.db made group-readable, are both
// narrowed back to owner read and write. The insert makes sure the -wal and -shm files exist when
// the modes are checked.
TEST_F(OpenStoresTest, StoresAndTheirJournalsAreTheUsersAloneNewOrOld) {
  auto mode = [](const std::filesystem::path& p) { return std::filesystem::status(p).permissions(); };
  const auto owner_rw = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
  auto dir = tmp.path() / "com.vorn.app";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "notes.db-wal");  // left by an older version, readable by all
  std::filesystem::permissions(dir / "notes.db-wal", owner_rw | std::filesystem::perms::others_read);
  {
    auto stores = open_stores(dir, clock);
    ASSERT_TRUE(stores) << stores.error();
    auto notes = (*stores)->notes.lock().value();
    ASSERT_TRUE(execute_batch(*notes, "INSERT INTO notes (id, createdAt, updatedAt) VALUES ('n', 1, 1)"));
    for (const char* file : {"notes.db", "notes.db-wal", "notes.db-shm", "resume.db", "conversations.db"})
      EXPECT_EQ(mode(dir / file), owner_rw) << file;
  }
  std::filesystem::permissions(dir / "resume.db", owner_rw | std::filesystem::perms::group_read);
  ASSERT_TRUE(open_stores(dir, clock));
  EXPECT_EQ(mode(dir / "resume.db"), owner_rw);
}

// Tables built with the older column sets gain color, typeLabel and thumbnail as trailing nullable
// columns. Existing rows keep their values, and archived takes its default of 0.
TEST_F(OpenStoresTest, OlderFilesGainTheMissingColumnsAndKeepTheirRows) {
  {
    auto notes = raw_open(tmp.path() / "notes.db");
    ASSERT_TRUE(
        execute_batch(notes,
                      "CREATE TABLE notes (id TEXT PRIMARY KEY, title TEXT NOT NULL DEFAULT '', content TEXT NOT "
                      "NULL DEFAULT '', tags TEXT, noteType TEXT NOT NULL DEFAULT 'manual', status TEXT NOT NULL "
                      "DEFAULT 'ready', transcript TEXT, duration INTEGER, createdAt INTEGER NOT NULL, updatedAt "
                      "INTEGER NOT NULL, favorite INTEGER NOT NULL DEFAULT 0, archived INTEGER NOT NULL DEFAULT 0);"
                      "INSERT INTO notes (id, title, createdAt, updatedAt, favorite) VALUES ('n1', 'kept', 5, 6, 1);"));
    auto resume = raw_open(tmp.path() / "resume.db");
    ASSERT_TRUE(execute_batch(resume,
                              "CREATE TABLE resume (id INTEGER PRIMARY KEY CHECK (id = 1), fileName TEXT NOT NULL, "
                              "content TEXT NOT NULL, updatedAt INTEGER NOT NULL);"
                              "INSERT INTO resume VALUES (1, 'cv.pdf', 'text', 7);"));
  }
  auto stores = open_stores(tmp.path(), clock);
  ASSERT_TRUE(stores) << stores.error();
  auto notes = (*stores)->notes.lock().value();
  auto names = columns_of(*notes, "notes");
  ASSERT_EQ(names.size(), 14u);
  EXPECT_EQ(names[12], "color");
  EXPECT_EQ(names[13], "typeLabel");
  EXPECT_EQ(single_text(*notes, "SELECT title || favorite || archived || quote(color) || quote(typeLabel) FROM notes"),
            "kept10NULLNULL");
  auto resume = (*stores)->resume.lock().value();
  EXPECT_EQ(single_text(*resume, "SELECT fileName || content || quote(thumbnail) FROM resume"), "cv.pdftextNULL");
}

// Opening a folder that is already at the current schema a second time succeeds, and leaves the
// written color in place.
TEST_F(OpenStoresTest, SecondOpeningOfUpToDateFilesChangesNothing) {
  auto first = open_stores(tmp.path(), clock);
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(execute_sql(*(*first)->notes.lock().value(),
                          "INSERT INTO notes (id, createdAt, updatedAt, color) VALUES ('n', 1, 2, 'red')"));
  auto again = open_stores(tmp.path(), clock);  // an ALTER of an existing column would fail here
  ASSERT_TRUE(again) << again.error();
  auto notes = (*again)->notes.lock().value();
  EXPECT_EQ(single_text(*notes, "SELECT color FROM notes WHERE id = 'n'"), "red");
}

// The existing column Favorite differs from favorite only in case, and opening fails with SQLite's
// own duplicate-column text. Since notes.db is handled first, resume.db is never created.
TEST_F(OpenStoresTest, ColumnDifferingOnlyInCaseFailsWithTheDatabaseText) {
  {
    auto notes = raw_open(tmp.path() / "notes.db");
    ASSERT_TRUE(execute_batch(notes,
                              "CREATE TABLE notes (id TEXT PRIMARY KEY, createdAt INTEGER NOT NULL, updatedAt "
                              "INTEGER NOT NULL, Favorite INTEGER)"));
  }
  auto opened = open_stores(tmp.path(), clock);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "duplicate column name: favorite");
  EXPECT_FALSE(exists(tmp.path() / "resume.db"));
}

// A directory is placed where one of the three files should be, so opening that file fails.
// Blocking each file in turn shows three things: the order notes, resume, conversations; that
// earlier files are fully set up; and that later files are not created.
TEST_F(OpenStoresTest, FailureStopsTheSequenceAfterTheEarlierStoresAreSetUp) {
  struct Case {
    const char* blocked;
    bool notes_open, resume_open;
    const char* untouched;
  };
  for (const Case& c : {Case{"notes.db", false, false, "resume.db"}, Case{"resume.db", true, false, "conversations.db"},
                        Case{"conversations.db", true, true, nullptr}}) {
    TempFolder dir;
    std::filesystem::create_directory(dir.path() / c.blocked);
    auto opened = open_stores(dir.path(), clock);
    ASSERT_FALSE(opened) << c.blocked;
    EXPECT_EQ(opened.error(), "unable to open database file") << c.blocked;
    // A failure gives no stores at all; the files before it were opened and set up in full.
    if (c.notes_open) {
      EXPECT_TRUE(has_table(dir.path() / "notes.db", "notes")) << c.blocked;
    }
    if (c.resume_open) {
      EXPECT_TRUE(has_table(dir.path() / "resume.db", "context_attachments")) << c.blocked;
    }
    if (c.untouched) {
      EXPECT_FALSE(exists(dir.path() / c.untouched)) << c.blocked;
    }
  }
}

// A notes.db of 4096 'x' bytes gives SQLite's 'file is not a database'. A store folder below a
// regular file fails with the system's 'Not a directory' text while the directories are created.
TEST_F(OpenStoresTest, NonDatabaseFileAndUncreatableFolderFailWithTheirTexts) {
  std::ofstream(tmp.path() / "notes.db") << std::string(4096, 'x');
  auto garbage = open_stores(tmp.path(), clock);
  ASSERT_FALSE(garbage);
  EXPECT_EQ(garbage.error(), "file is not a database");

  std::ofstream(tmp.path() / "plain") << "x";
  auto folder = open_stores(tmp.path() / "plain" / "sub", clock);
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error(), "Not a directory");
}

}  // namespace
}  // namespace vorn
