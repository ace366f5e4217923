/*
 * Builds the error texts for typed JSON reading and reads the built-in scalar types. Each
 * JsonReader::read checks the value's JSON type first and, for integers, its range, and returns a
 * failure holding one of the texts below, never throwing. describe_json names the offending value,
 * and invalid_type, invalid_integer, missing_field and invalid_length place that name in a fixed
 * sentence.
 */
#include "core/json_read.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace vorn {

namespace {

// A float always shows that it is one: 30.0 is "30.0", not "30".
std::string float_text(double value) {
  // Gives the shortest text that reads back as the same double, so 30.0 comes out as "30" and
  // needs the suffix below; 1e+20 already holds an 'e' and is left as it is.
  auto text = fmt::format("{}", value);
  if (std::isfinite(value) && text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return text;
}

}  // namespace

std::string describe_json(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return fmt::format("boolean `{}`", value.get<bool>());
    case Json::value_t::string:
      // Dumping a one-string Json adds the quotes and escapes, so the value "a\"b" is described as
      // string "a\"b", with the inner quote escaped.
      return "string " + Json(value.get<std::string>()).dump();
    case Json::value_t::number_integer:
      return fmt::format("integer `{}`", value.get<std::int64_t>());
    // The JSON parser stores non-negative integers as unsigned, so this branch is the usual one
    // for positive numbers.
    case Json::value_t::number_unsigned:
      return fmt::format("integer `{}`", value.get<std::uint64_t>());
    case Json::value_t::number_float:
      return fmt::format("floating point `{}`", float_text(value.get<double>()));
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

std::string invalid_type(const Json& found, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", describe_json(found), expected);
}

std::string invalid_integer(const Json& found, std::string_view expected) {
  return fmt::format("invalid value: {}, expected {}", describe_json(found), expected);
}

std::string missing_field(std::string_view name) {
  return fmt::format("missing field `{}`", name);
}

std::string invalid_length(std::size_t length, std::string_view expected) {
  return fmt::format("invalid length {}, expected {}", length, expected);
}

Result<bool> JsonReader<bool>::read(const Json& v) {
  if (!v.is_boolean()) return fail(invalid_type(v, "a boolean"));
  return v.get<bool>();
}

Result<std::string> JsonReader<std::string>::read(const Json& v) {
  if (!v.is_string()) return fail(invalid_type(v, "a string"));
  return v.get<std::string>();
}

namespace {

template <class Int>
Result<Int> read_integer(const Json& v, std::string_view name) {
  // A positive literal arrives unsigned, so only the upper bound matters here. For example,
  // 4294967296 read as u32 fails with "invalid value: integer `4294967296`, expected u32".
  if (v.is_number_unsigned()) {
    auto n = v.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return fail(invalid_integer(v, name));
    return static_cast<Int>(n);
  }
  if (v.is_number_integer()) {
    auto n = v.get<std::int64_t>();
    if constexpr (std::is_unsigned_v<Int>) {
      // The sign is tested before the cast, because a negative n cast to uint64 would wrap to a
      // huge value.
      if (n < 0 || static_cast<std::uint64_t>(n) > std::numeric_limits<Int>::max())
        return fail(invalid_integer(v, name));
    } else {
      if (n < std::numeric_limits<Int>::min() || n > std::numeric_limits<Int>::max())
        return fail(invalid_integer(v, name));
    }
    return static_cast<Int>(n);
  }
  // Floats, even whole ones, are type errors here: 5.0 read as i32 gives "invalid type: floating
  // point `5.0`, expected i32".
  return fail(invalid_type(v, name));
}

}  // namespace

Result<std::int64_t> JsonReader<std::int64_t>::read(const Json& v) {
  return read_integer<std::int64_t>(v, "i64");
}
Result<std::int32_t> JsonReader<std::int32_t>::read(const Json& v) {
  return read_integer<std::int32_t>(v, "i32");
}
Result<std::uint32_t> JsonReader<std::uint32_t>::read(const Json& v) {
  return read_integer<std::uint32_t>(v, "u32");
}
Result<std::uint64_t> JsonReader<std::uint64_t>::read(const Json& v) {
  return read_integer<std::uint64_t>(v, "u64");
}

Result<double> JsonReader<double>::read(const Json& v) {
  // Any JSON number is accepted, and integers are converted to double.
  if (!v.is_number()) return fail(invalid_type(v, "f64"));
  return v.get<double>();
}

}  // namespace vorn
