#include "core/json_text.h"

#include <charconv>
#include <cstring>

namespace vorn {
namespace {

// The binary subtype that marks a Json value as written JSON text. No other part of the program uses
// binary values.
constexpr std::uint64_t kWrittenJsonSubtype = 0x4a53;

// Bytes written as they stand inside a JSON string.
constexpr bool plain(unsigned char c) {
  return c >= 0x20 && c != '"' && c != '\\';
}

// True when one of the eight bytes must be escaped: a control byte, a quote or a backslash. Stored
// texts are long and mostly plain, so they are scanned eight bytes at a time.
constexpr bool any_to_escape(std::uint64_t eight) {
  constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  auto any_below = [](std::uint64_t v, std::uint64_t n) { return (v - ones * n) & ~v & highs; };
  return any_below(eight, 0x20) | any_below(eight ^ (ones * '"'), 1) | any_below(eight ^ (ones * '\\'), 1);
}

}  // namespace

void JsonWriter::open(char bracket) {
  separate();
  out_.push_back(static_cast<std::uint8_t>(bracket));
  after_value_ = false;
}

void JsonWriter::close(char bracket) {
  out_.push_back(static_cast<std::uint8_t>(bracket));
  after_value_ = true;
}

void JsonWriter::separate() {
  if (after_value_) out_.push_back(',');
}

void JsonWriter::key(std::string_view name) {
  string(name);
  out_.push_back(':');
  after_value_ = false;
}

void JsonWriter::string(std::string_view text) {
  separate();
  out_.push_back('"');
  escaped(text);
  out_.push_back('"');
  after_value_ = true;
}

void JsonWriter::escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t run = 0;  // start of the plain bytes not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint64_t eight = 0;
    while (i + 8 <= text.size() && (std::memcpy(&eight, text.data() + i, 8), !any_to_escape(eight))) i += 8;
    if (i == text.size()) break;
    auto c = static_cast<unsigned char>(text[i]);
    if (plain(c)) continue;
    append(text.substr(run, i - run));
    run = i + 1;
    switch (c) {
      case '"':
        append("\\\"");
        break;
      case '\\':
        append("\\\\");
        break;
      case '\b':
        append("\\b");
        break;
      case '\f':
        append("\\f");
        break;
      case '\n':
        append("\\n");
        break;
      case '\r':
        append("\\r");
        break;
      case '\t':
        append("\\t");
        break;
      default: {
        const char code[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xf]};
        append({code, sizeof code});
      }
    }
  }
  append(text.substr(run));
}

void JsonWriter::integer(std::int64_t value) {
  separate();
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  append({digits, static_cast<std::size_t>(end - digits)});
  after_value_ = true;
}

void JsonWriter::boolean(bool value) {
  separate();
  append(value ? "true" : "false");
  after_value_ = true;
}

void JsonWriter::null() {
  separate();
  append("null");
  after_value_ = true;
}

Json JsonWriter::reply() && {
  return Json::binary(std::move(out_), kWrittenJsonSubtype);
}

bool is_written_json(const Json& reply) {
  return reply.is_binary() && reply.get_binary().has_subtype() && reply.get_binary().subtype() == kWrittenJsonSubtype;
}

std::string_view written_json_view(const Json& reply) {
  const auto& bytes = reply.get_binary();
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string reply_text(const Json& reply) {
  if (is_written_json(reply)) return std::string(written_json_view(reply));
  // Bytes that are not UTF-8 (a file name, a value from a store) become U+FFFD instead of throwing:
  // a reply always settles the page's promise.
  return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace vorn
