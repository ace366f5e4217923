#pragma once
// The one typed JSON reader. Its messages are those the pages see inside "invalid args ..." texts and
// in settings errors, in the form "invalid type: string \"x\", expected a boolean".
// Records add support by specialising JsonReader<T> with a static `Result<T> read(const Json&)`.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/result.h"

namespace vorn {

// "string \"abc\"", "integer `5`", "null", "map", ... as used in type errors.
std::string describe_json(const Json& value);
std::string invalid_type(const Json& found, std::string_view expected);
std::string invalid_integer(const Json& found, std::string_view expected);
// "missing field `name`"
std::string missing_field(std::string_view name);
// "invalid length 6, expected struct AppSettings with 7 elements"
std::string invalid_length(std::size_t length, std::string_view expected);

template <class T>
struct JsonReader;

template <class T>
[[nodiscard]] Result<T> read_json(const Json& value) {
  return JsonReader<T>::read(value);
}

template <>
struct JsonReader<bool> {
  static Result<bool> read(const Json& v);
};
template <>
struct JsonReader<std::string> {
  static Result<std::string> read(const Json& v);
};
template <>
struct JsonReader<std::int64_t> {
  static Result<std::int64_t> read(const Json& v);
};
template <>
struct JsonReader<std::int32_t> {
  static Result<std::int32_t> read(const Json& v);
};
template <>
struct JsonReader<std::uint32_t> {
  static Result<std::uint32_t> read(const Json& v);
};
template <>
struct JsonReader<std::uint64_t> {
  static Result<std::uint64_t> read(const Json& v);
};
template <>
struct JsonReader<double> {
  static Result<double> read(const Json& v);
};
template <>
struct JsonReader<Json> {
  static Result<Json> read(const Json& v) { return v; }
};

template <class T>
struct JsonReader<std::optional<T>> {
  static Result<std::optional<T>> read(const Json& v) {
    if (v.is_null()) return std::optional<T>{};
    auto inner = read_json<T>(v);
    if (!inner) return std::unexpected(inner.error());
    return std::optional<T>(std::move(*inner));
  }
};

template <class T>
struct JsonReader<std::vector<T>> {
  static Result<std::vector<T>> read(const Json& v) {
    if (!v.is_array()) return fail(invalid_type(v, "a sequence"));
    std::vector<T> out;
    out.reserve(v.size());
    for (const auto& item : v) {
      auto one = read_json<T>(item);
      if (!one) return std::unexpected(one.error());
      out.push_back(std::move(*one));
    }
    return out;
  }
};

// Reads field `key` of a record given as a JSON object; absent optional fields are empty.
template <class T>
[[nodiscard]] Result<T> read_field(const Json& object, std::string_view key) {
  auto it = object.find(key);
  if (it == object.end()) {
    if constexpr (requires { typename T::value_type; } && std::is_same_v<T, std::optional<typename T::value_type>>) {
      return T{};
    } else {
      return fail(missing_field(key));
    }
  }
  return read_json<T>(*it);
}

}  // namespace vorn
