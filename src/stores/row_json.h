#pragma once
// Writing a row's columns as JSON members, checked as SqliteStatement's readers check them (the same
// failure texts), so a reply can be written straight from the rows.
#include <string_view>

#include "core/json_text.h"
#include "stores/sqlite_statement.h"

namespace vorn {

class RowWriter {
 public:
  RowWriter(JsonWriter& out, const SqliteStatement& row) : out_(out), row_(row) {}

  [[nodiscard]] Status text(std::string_view name, int column);
  [[nodiscard]] Status optional_text(std::string_view name, int column);
  [[nodiscard]] Status integer(std::string_view name, int column);
  [[nodiscard]] Status optional_integer(std::string_view name, int column);
  // An integer column written as a boolean (non-zero is true).
  [[nodiscard]] Status flag(std::string_view name, int column);

 private:
  JsonWriter& out_;
  const SqliteStatement& row_;
};

}  // namespace vorn
