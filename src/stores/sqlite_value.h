/*
 * Converts C++ argument types into the four bindable kinds, so a brace list such as {id, title,
 * duration} can be passed to bind.
 */
#pragma once
// A value bound to a numbered statement parameter: NULL, a 64-bit integer, text or a BLOB.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace vorn {

struct SqlBlob {
  std::span<const std::uint8_t> bytes;
};

class SqlValue {
 public:
  using Variant = std::variant<std::monostate, std::int64_t, std::string_view, SqlBlob>;

  SqlValue(std::nullopt_t) {}
  SqlValue(std::int64_t n) : value_(n) {}
  SqlValue(bool flag) : value_(std::int64_t{flag ? 1 : 0}) {}
  // Text is held as a view, so the string must outlive the value until it has been bound.
  SqlValue(std::string_view text) : value_(text) {}
  SqlValue(const std::string& text) : value_(std::string_view(text)) {}
  SqlValue(const char* text) : value_(std::string_view(text)) {}
  SqlValue(SqlBlob blob) : value_(blob) {}
  // An empty optional leaves the monostate, which binds NULL; a bool becomes 0 or 1.
  SqlValue(const std::optional<std::string>& text) {
    if (text) value_ = std::string_view(*text);
  }
  SqlValue(const std::optional<std::int64_t>& n) {
    if (n) value_ = *n;
  }
  SqlValue(const std::optional<bool>& flag) {
    if (flag) value_ = std::int64_t{*flag ? 1 : 0};
  }

  const Variant& get() const { return value_; }

 private:
  Variant value_;
};

}  // namespace vorn
