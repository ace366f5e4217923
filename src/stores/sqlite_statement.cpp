/*
 * Implements the prepared statement: binding a list of values by position, stepping, and reading
 * columns with strict kind checks. The text and integer readers all go through optional_text_view
 * or optional_integer, which reject every stored kind except NULL and the expected one. The
 * non-optional readers then turn a NULL into the same type error, and the owning string readers
 * copy from the checked view.
 */
#include "stores/sqlite_statement.h"

#include <fmt/format.h>

#include <string_view>
#include <type_traits>

#include "core/utf8.h"

namespace vorn {
namespace {

const char* type_name(int type) {
  // Used only in failure texts; any code other than the four value kinds reads as "Null".
  switch (type) {
    case SQLITE_INTEGER:
      return "Integer";
    case SQLITE_FLOAT:
      return "Real";
    case SQLITE_TEXT:
      return "Text";
    case SQLITE_BLOB:
      return "Blob";
    default:
      return "Null";
  }
}

}  // namespace

Status SqliteStatement::bind(std::initializer_list<SqlValue> values) {
  auto* s = stmt_.get();
  // For example, two values for " WHERE noteType = ?1" fail with "Got 2, needed 1" before anything
  // is bound.
  if (static_cast<int>(values.size()) != sqlite3_bind_parameter_count(s))
    return fail(fmt::format("Wrong number of parameters passed to query. Got {}, needed {}", values.size(),
                            sqlite3_bind_parameter_count(s)));
  int index = 1;
  for (const auto& value : values) {
    // Parameters are numbered from 1, in the order of the list.
    int rc = std::visit(
        [&](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::monostate>) return sqlite3_bind_null(s, index);
          if constexpr (std::is_same_v<V, std::int64_t>) return sqlite3_bind_int64(s, index, v);
          if constexpr (std::is_same_v<V, std::string_view>)
            return sqlite3_bind_text64(s, index, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
          if constexpr (std::is_same_v<V, SqlBlob>)
            return sqlite3_bind_blob64(s, index, v.bytes.data(), v.bytes.size(), SQLITE_TRANSIENT);
        },
        value.get());
    if (rc != SQLITE_OK) return fail(error_text());
    ++index;
  }
  return {};
}

Result<bool> SqliteStatement::step() {
  int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return fail(error_text());
}

void SqliteStatement::finish() {
  sqlite3_reset(stmt_.get());
}

std::string SqliteStatement::column_type_error(int column) const {
  const char* name = sqlite3_column_name(stmt_.get(), column);
  return fmt::format("Invalid column type {} at index: {}, name: {}",
                     type_name(sqlite3_column_type(stmt_.get(), column)), column, name ? name : "");
}

Result<std::optional<std::string_view>> SqliteStatement::optional_text_view(int column) const {
  auto* s = stmt_.get();
  int type = sqlite3_column_type(s, column);
  if (type == SQLITE_NULL) return std::optional<std::string_view>{};
  // Nothing is converted: an integer stored in a text column fails instead of being read as its
  // digits.
  if (type != SQLITE_TEXT) return fail(column_type_error(column));
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  // The text pointer is taken before the byte count, the order SQLite needs for the count to
  // describe that same text.
  std::string_view text(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
  // Bytes read back as text are checked here, and invalid UTF-8 fails with the column's index and
  // name.
  if (!utf8::is_valid(text)) {
    const char* name = sqlite3_column_name(s, column);
    return fail(fmt::format("Invalid UTF-8 text at index: {}, name: {}", column, name ? name : ""));
  }
  return std::optional<std::string_view>(text);
}

Result<std::string_view> SqliteStatement::text_view(int column) const {
  auto value = VORN_TRY(optional_text_view(column));
  // A NULL becomes the type error naming "Null", as in the header's example.
  if (!value) return fail(column_type_error(column));
  return *value;
}

Result<std::optional<std::string>> SqliteStatement::optional_text(int column) const {
  auto value = VORN_TRY(optional_text_view(column));
  if (!value) return std::optional<std::string>{};
  return std::optional<std::string>(std::string(*value));
}

Result<std::string> SqliteStatement::text(int column) const {
  return std::string(VORN_TRY(text_view(column)));
}

Result<std::optional<std::int64_t>> SqliteStatement::optional_integer(int column) const {
  int type = sqlite3_column_type(stmt_.get(), column);
  if (type == SQLITE_NULL) return std::optional<std::int64_t>{};
  // A REAL fails too: 1.5 stored in duration is an error, not 1.
  if (type != SQLITE_INTEGER) return fail(column_type_error(column));
  return std::optional<std::int64_t>(sqlite3_column_int64(stmt_.get(), column));
}

Result<std::int64_t> SqliteStatement::integer(int column) const {
  auto value = VORN_TRY(optional_integer(column));
  if (!value) return fail(column_type_error(column));
  return *value;
}

Result<std::optional<std::vector<std::uint8_t>>> SqliteStatement::optional_blob(int column) const {
  auto* s = stmt_.get();
  int type = sqlite3_column_type(s, column);
  if (type == SQLITE_NULL) return std::optional<std::vector<std::uint8_t>>{};
  if (type != SQLITE_BLOB) return fail(column_type_error(column));
  const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, column));
  auto size = static_cast<std::size_t>(sqlite3_column_bytes(s, column));
  // A zero-length blob yields an empty vector, not an empty optional.
  return std::optional<std::vector<std::uint8_t>>(std::vector<std::uint8_t>(bytes, bytes + size));
}

}  // namespace vorn
