/*
 * Each RowWriter member reads its column through the statement's checked reader and writes the key
 * only once that read has succeeded, so a failed read leaves no lone key in the output.
 */
#include "stores/row_json.h"

namespace vorn {

Status RowWriter::text(std::string_view name, int column) {
  auto value = VORN_TRY(row_.text_view(column));
  out_.key(name);
  out_.string(value);
  return {};
}

Status RowWriter::optional_text(std::string_view name, int column) {
  auto value = VORN_TRY(row_.optional_text_view(column));
  out_.key(name);
  if (value)
    out_.string(*value);
  else
    out_.null();
  return {};
}

Status RowWriter::integer(std::string_view name, int column) {
  auto value = VORN_TRY(row_.integer(column));
  out_.key(name);
  out_.integer(value);
  return {};
}

Status RowWriter::optional_integer(std::string_view name, int column) {
  auto value = VORN_TRY(row_.optional_integer(column));
  out_.key(name);
  if (value)
    out_.integer(*value);
  else
    out_.null();
  return {};
}

Status RowWriter::flag(std::string_view name, int column) {
  // A NULL fails here because integer() rejects it; any non-zero value, such as 2, becomes true.
  auto value = VORN_TRY(row_.integer(column));
  out_.key(name);
  out_.boolean(value != 0);
  return {};
}

}  // namespace vorn
