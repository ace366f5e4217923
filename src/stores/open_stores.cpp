/*
 * Opens and prepares the three SQLite files the stores keep. Each connection is made private and
 * given a busy time-out and WAL; then its CREATE batch runs, and any columns missing from an older
 * file are added. open_stores opens the three in a fixed order and hands them to one LocalStores.
 * close_stores closes each one under its own lock at shutdown.
 */
#include "stores/open_stores.h"

#include <algorithm>
#include <vector>

#include "core/private_files.h"
#include "stores/store_schema.h"

namespace vorn {
namespace {

Result<std::vector<std::string>> table_columns(SqliteConnection& db, std::string_view table_info_sql) {
  auto statement = VORN_TRY(db.prepare(table_info_sql));
  std::vector<std::string> names;
  while (VORN_TRY(statement.step())) names.push_back(VORN_TRY(statement.text(1)));
  return names;
}

bool has_column(const std::vector<std::string>& columns, std::string_view name) {
  return std::ranges::find(columns, name) != columns.end();
}

struct Migration {
  std::string_view column;
  std::string_view alter;
};

Status add_missing_columns(SqliteConnection& db, std::string_view table_info_sql,
                           std::initializer_list<Migration> migrations) {
  // The column list is read once, before any ALTER, and each ALTER runs only when its column is
  // absent, so reopening a file that is already migrated changes nothing.
  auto columns = VORN_TRY(table_columns(db, table_info_sql));
  for (const auto& m : migrations)
    if (!has_column(columns, m.column)) VORN_TRY(execute_sql(db, m.alter));
  return {};
}

Result<SqliteConnection> open_notes(const std::filesystem::path& dir) {
  auto db = VORN_TRY(open_store_connection(dir, "notes.db"));
  // CREATE TABLE IF NOT EXISTS leaves an older table as it was, which is why the four later
  // columns are added by the migration that follows.
  VORN_TRY_VOID(execute_batch(db, kNotesSchema));
  VORN_TRY_VOID(add_missing_columns(db, "PRAGMA table_info(notes)",
                                    {{"favorite", "ALTER TABLE notes ADD COLUMN favorite INTEGER NOT NULL DEFAULT 0"},
                                     {"archived", "ALTER TABLE notes ADD COLUMN archived INTEGER NOT NULL DEFAULT 0"},
                                     {"color", "ALTER TABLE notes ADD COLUMN color TEXT"},
                                     {"typeLabel", "ALTER TABLE notes ADD COLUMN typeLabel TEXT"}}));
  return db;
}

Result<SqliteConnection> open_resume(const std::filesystem::path& dir) {
  auto db = VORN_TRY(open_store_connection(dir, "resume.db"));
  VORN_TRY_VOID(execute_batch(db, kResumeSchema));
  VORN_TRY_VOID(add_missing_columns(db, "PRAGMA table_info(resume)",
                                    {{"thumbnail", "ALTER TABLE resume ADD COLUMN thumbnail BLOB"}}));
  // The attachments table lives in the same file as the resume row and is created after that row's
  // migration.
  VORN_TRY_VOID(execute_batch(db, kContextAttachmentsSchema));
  return db;
}

Result<SqliteConnection> open_conversations(const std::filesystem::path& dir) {
  auto db = VORN_TRY(open_store_connection(dir, "conversations.db"));
  // Foreign keys are off by default in each SQLite connection; turning them on before the schema
  // makes deleting a conversation cascade to its messages.
  VORN_TRY_VOID(execute_batch(db, "PRAGMA foreign_keys = 'ON'"));
  VORN_TRY_VOID(execute_batch(db, kConversationsSchema));
  return db;
}

// A poisoned store stays open until the process ends.
void close_store(Guarded<SqliteConnection>& store) {
  (void)store.with([](SqliteConnection& db) { db.close(); });
}

}  // namespace

Result<SqliteConnection> open_store_connection(const std::filesystem::path& data_dir, std::string_view file_name) {
  std::error_code ec;
  // The error_code form does not throw, and a directory that already exists is not an error.
  std::filesystem::create_directories(data_dir, ec);
  if (ec) return fail(ec.message());
  // SQLite gives its journal files the mode of the database, so they are private from the start too;
  // journals left by an older version are tightened with it.
  auto file = data_dir / file_name;
  auto made_private = make_private_file(file);
  for (const char* journal : {"-wal", "-shm"})
    if (auto path = file.string() + journal; std::filesystem::exists(path, ec)) VORN_TRY_VOID(make_private_file(path));
  // A place that cannot hold a database at all fails with SQLite's own text, the one callers know.
  auto db = VORN_TRY(SqliteConnection::open(file));
  VORN_TRY_VOID(made_private);
  if (sqlite3_busy_timeout(db.handle(), 5000) != SQLITE_OK) return fail(db.error_text());
  VORN_TRY_VOID(execute_batch(db, "PRAGMA journal_mode = 'WAL'"));
  return db;
}

Result<std::unique_ptr<LocalStores>> open_stores(const std::filesystem::path& data_dir, const WallClock& clock) {
  auto notes = VORN_TRY(open_notes(data_dir));
  auto resume = VORN_TRY(open_resume(data_dir));
  auto conversations = VORN_TRY(open_conversations(data_dir));
  return std::make_unique<LocalStores>(std::move(notes), std::move(resume), std::move(conversations), clock);
}

void close_stores(LocalStores& stores) {
  close_store(stores.notes);
  close_store(stores.resume);
  close_store(stores.conversations);
}

}  // namespace vorn
