#pragma once
// One open SQLite connection. It is opened without SQLite's own mutex: its owner serialises every use.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/owned.h"
#include "core/result.h"
#include "stores/sqlite_statement.h"

namespace vorn {

class SqliteConnection {
 public:
  // Read and write, created when missing, URI names allowed, extended result codes on.
  [[nodiscard]] static Result<SqliteConnection> open(const std::filesystem::path& path);

  [[nodiscard]] Result<SqliteStatement> prepare(std::string_view sql);
  // SQLite's message for the last failure on this connection.
  std::string error_text() const { return sqlite3_errmsg(db_.get()); }
  std::int64_t last_insert_rowid() const { return sqlite3_last_insert_rowid(db_.get()); }
  sqlite3* handle() const { return db_.get(); }
  // Closes the file at shutdown; a later prepare fails.
  void close() { db_.reset(); }

 private:
  explicit SqliteConnection(sqlite3* db) : db_(db) {}
  Owned<sqlite3, sqlite3_close_v2> db_;
};

// Runs one statement with ?1 … ?N bound to `values` to completion; returns the number of changed rows.
// A statement that yields a row fails.
[[nodiscard]] Result<std::int64_t> execute_statement(SqliteConnection& db, std::string_view sql,
                                                     std::initializer_list<SqlValue> values);
// The same for a statement without parameters.
[[nodiscard]] Result<std::int64_t> execute_sql(SqliteConnection& db, std::string_view sql);
// Column 0 of every row of a query selecting one text column, in row order; the first row that
// cannot be read fails the whole read.
[[nodiscard]] Result<std::vector<std::string>> select_texts(SqliteConnection& db, std::string_view sql,
                                                            std::initializer_list<SqlValue> values);
// Runs each statement of a text in turn; a statement that yields rows is stepped once.
[[nodiscard]] Status execute_batch(SqliteConnection& db, std::string_view sql);

}  // namespace vorn
