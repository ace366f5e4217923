#pragma once
// BEGIN IMMEDIATE … COMMIT around the writes of one command; rolled back unless committed.
#include "stores/sqlite_connection.h"

namespace vorn {

class SqliteTransaction {
 public:
  [[nodiscard]] static Result<SqliteTransaction> begin(SqliteConnection& db);
  SqliteTransaction(SqliteTransaction&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(SqliteTransaction&&) = delete;
  ~SqliteTransaction();

  [[nodiscard]] Status commit();

 private:
  explicit SqliteTransaction(SqliteConnection& db) : db_(&db) {}
  SqliteConnection* db_;
};

}  // namespace vorn
