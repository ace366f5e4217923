#pragma once
// One prepared statement. Parameters are bound by number; column reads check the stored kind and
// report a mismatch as "Invalid column type Null at index: 1, name: title".
#include <sqlite3.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/owned.h"
#include "core/result.h"
#include "stores/sqlite_value.h"

namespace vorn {

inline constexpr const char* kQueryReturnedNoRows = "Query returned no rows";

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}

  // Binds values to ?1 … ?N; the statement must have exactly N parameters.
  [[nodiscard]] Status bind(std::initializer_list<SqlValue> values);
  // True when a row is ready, false at the end.
  [[nodiscard]] Result<bool> step();
  // Resets after the rows were read, so the statement can run again; a failure here is ignored.
  void finish();

  [[nodiscard]] Result<std::string> text(int column) const;
  [[nodiscard]] Result<std::optional<std::string>> optional_text(int column) const;
  // The same checks without a copy: the text stays valid until the next step.
  [[nodiscard]] Result<std::string_view> text_view(int column) const;
  [[nodiscard]] Result<std::optional<std::string_view>> optional_text_view(int column) const;
  [[nodiscard]] Result<std::int64_t> integer(int column) const;
  [[nodiscard]] Result<std::optional<std::int64_t>> optional_integer(int column) const;
  [[nodiscard]] Result<std::optional<std::vector<std::uint8_t>>> optional_blob(int column) const;

 private:
  std::string column_type_error(int column) const;
  std::string error_text() const { return sqlite3_errmsg(db_); }

  sqlite3* db_;
  Owned<sqlite3_stmt, sqlite3_finalize> stmt_;
};

}  // namespace vorn
