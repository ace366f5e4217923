/*
 * Wraps BEGIN IMMEDIATE and COMMIT so that a transaction left open by an early return is rolled
 * back.
 */
#include "stores/sqlite_transaction.h"

namespace vorn {

Result<SqliteTransaction> SqliteTransaction::begin(SqliteConnection& db) {
  VORN_TRY(execute_sql(db, "BEGIN IMMEDIATE"));
  return SqliteTransaction(db);
}

SqliteTransaction::~SqliteTransaction() {
  // Autocommit being on means no transaction is open, so no ROLLBACK is sent.
  if (db_ && !sqlite3_get_autocommit(db_->handle())) (void)execute_sql(*db_, "ROLLBACK");
}

Status SqliteTransaction::commit() {
  auto* db = std::exchange(db_, nullptr);
  auto done = execute_sql(*db, "COMMIT");
  if (!done) {
    if (!sqlite3_get_autocommit(db->handle())) (void)execute_sql(*db, "ROLLBACK");
    return std::unexpected(done.error());
  }
  return {};
}

}  // namespace vorn
