#pragma once
// Reads a streamed reply of "data: " lines, fed with body chunks as they arrive. Bytes are decoded
// as UTF-8 (invalid sequences become U+FFFD; a character cut between chunks waits for the rest),
// lines end at line feeds and are trimmed of Unicode white space; empty lines, lines not beginning
// "data: " and payloads that are not JSON are skipped; the payload "[DONE]" ends the stream at once.
// A last line without a line feed is never handed on; a line longer than the line cap (kMaxLineBytes
// unless a test asks for less) ends the stream with a failure.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"

namespace vorn {

class SseReader {
 public:
  static constexpr std::size_t kMaxLineBytes = 1u << 20;

  explicit SseReader(std::size_t max_line_bytes = kMaxLineBytes) : max_line_bytes_(max_line_bytes) {}

  // Returning false ends the stream as "[DONE]" does.
  using PayloadFn = std::function<bool(const Json& payload)>;

  // Hands every complete payload of the chunk to on_payload, in order. Returns false once the stream
  // has ended; later chunks are then ignored.
  bool feed(std::string_view chunk, const PayloadFn& on_payload);
  bool ended() const { return ended_; }
  // Why the stream ended early, when it did.
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  bool handle(std::string_view line, const PayloadFn& on_payload);

  std::size_t max_line_bytes_;
  std::string carry_;   // the bytes of a character cut at the end of the last chunk
  std::string buffer_;  // decoded text after the last line feed
  bool ended_ = false;
  std::optional<std::string> failure_;
};

}  // namespace vorn
