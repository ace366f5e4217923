#pragma once
// Replies written straight as JSON text, for results too large to build as a value first (store
// lists). The text travels to the bridge inside a Json value that marks it as written text, and the
// bridge hands it to the page as it stands.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace vorn {

// Writes JSON text exactly as Json::dump() writes the same value: no spaces, keys in the order
// written, `"` and `\` escaped, control characters as \b \f \n \r \t or \u00xx, every other byte (UTF-8
// included) as it stands. Strings must be valid UTF-8; the caller checks.
class JsonWriter {
 public:
  JsonWriter() = default;
  // Reserves room for a reply of up to `bytes`. The pages of a large reservation are backed only as
  // the text reaches them, so a long list grows without being copied as it doubles.
  explicit JsonWriter(std::size_t bytes) { out_.reserve(bytes); }

  void begin_array() { open('['); }
  void end_array() { close(']'); }
  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void key(std::string_view name);
  void string(std::string_view text);
  void integer(std::int64_t value);
  void boolean(bool value);
  void null();

  // The text written, as a reply the bridge sends as is.
  [[nodiscard]] Json reply() &&;

 private:
  void open(char bracket);
  void close(char bracket);
  void separate();
  void append(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    out_.insert(out_.end(), bytes, bytes + text.size());
  }
  void escaped(std::string_view text);

  std::vector<std::uint8_t> out_;
  bool after_value_ = false;  // the next value or key needs a comma first
};

// The room a list reply reserves: address space only (an allocation this large gets its own mapping,
// returned whole once the reply is sent), enough for the longest lists a user's stores hold.
inline constexpr std::size_t kListReplyReserve = std::size_t{64} << 20;

// True for a reply made by JsonWriter::reply().
[[nodiscard]] bool is_written_json(const Json& reply);
// The JSON text of a command's reply: written text as it stands, any other value dumped.
[[nodiscard]] std::string reply_text(const Json& reply);
// The written text without a copy; only for a reply that is_written_json.
[[nodiscard]] std::string_view written_json_view(const Json& reply);

}  // namespace vorn
