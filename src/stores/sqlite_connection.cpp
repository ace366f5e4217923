/*
 * Opens SQLite connections and runs statements on them for the stores. Every helper prepares its
 * SQL, binds numbered values and steps to the end. Any SQLite failure along the way is turned into
 * the connection's error text.
 */
#include "stores/sqlite_connection.h"

namespace vorn {

namespace {

// SQLite's allocation statistics take a global mutex on every allocation; nothing here reads them.
// The setting only takes effect before the library's first use, so it is made once, before any open.
void configure_library() {
  static const bool done = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)done;
}

}  // namespace

Result<SqliteConnection> SqliteConnection::open(const std::filesystem::path& path) {
  configure_library();
  const std::string& name = path.native();
  // SQLite reads the name only up to its first NUL, so a NUL inside the path would open a
  // different file; such a path is rejected with the NUL's position.
  if (auto zero = name.find('\0'); zero != std::string::npos)
    return fail(fmt::format("nul byte found in provided data at position: {}", zero));
  sqlite3* raw = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  // The handle is owned before rc is checked because SQLite can hand one back even when opening
  // fails, and it still has to be closed.
  SqliteConnection connection(raw);
  if (rc != SQLITE_OK) {
    // A null handle means SQLite could not allocate one, so only the text for the result code is
    // available.
    if (!raw) return fail(sqlite3_errstr(rc));
    return fail(connection.error_text());
  }
  sqlite3_extended_result_codes(raw, 1);
  return connection;
}

Result<SqliteStatement> SqliteConnection::prepare(std::string_view sql) {
  if (!db_) return fail("the local stores are closed");
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return fail(error_text());
  }
  return SqliteStatement(db_.get(), stmt);
}

Result<std::int64_t> execute_statement(SqliteConnection& db, std::string_view sql,
                                       std::initializer_list<SqlValue> values) {
  auto statement = VORN_TRY(db.prepare(sql));
  VORN_TRY_VOID(statement.bind(values));
  // A returned row means a query was passed where a write was expected.
  if (VORN_TRY(statement.step())) return fail("Execute returned results - did you mean to call query?");
  return sqlite3_changes64(db.handle());
}

Result<std::int64_t> execute_sql(SqliteConnection& db, std::string_view sql) {
  return execute_statement(db, sql, {});
}

Result<std::vector<std::string>> select_texts(SqliteConnection& db, std::string_view sql,
                                              std::initializer_list<SqlValue> values) {
  auto statement = VORN_TRY(db.prepare(sql));
  VORN_TRY_VOID(statement.bind(values));
  std::vector<std::string> ids;
  while (VORN_TRY(statement.step())) ids.push_back(VORN_TRY(statement.text(0)));
  statement.finish();
  return ids;
}

Status execute_batch(SqliteConnection& db, std::string_view sql) {
  const char* rest = sql.data();
  const char* end = sql.data() + sql.size();
  while (rest < end) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db.handle(), rest, static_cast<int>(end - rest), &raw, &tail) != SQLITE_OK) {
      sqlite3_finalize(raw);
      return fail(db.error_text());
    }
    rest = tail;
    if (!raw) continue;  // only white space or a comment was left
    SqliteStatement statement(db.handle(), raw);
    // The wrapper finalises each statement as it leaves scope, before the next one is prepared.
    VORN_TRY(statement.step());
  }
  return {};
}

}  // namespace vorn
