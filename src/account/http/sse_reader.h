#pragma once
// Reads a streamed reply of "data: " lines, fed with body chunks as they arrive. Bytes are decoded
// as UTF-8 (invalid sequences become U+FFFD; a character cut between chunks waits for the rest),
// lines end at line feeds and are trimmed of Unicode white space; empty lines, lines not beginning
// "data: " and payloads that are not JSON are skipped; the payload "[DONE]" ends the stream at once.
// A last line without a line feed is never handed on.
#include <functional>
#include <string>
#include <string_view>

#include "core/json.h"

namespace vorn {

class SseReader {
 public:
  // Returning false ends the stream as "[DONE]" does.
  using PayloadFn = std::function<bool(const Json& payload)>;

  // Hands every complete payload of the chunk to on_payload, in order. Returns false once the stream
  // has ended; later chunks are then ignored.
  bool feed(std::string_view chunk, const PayloadFn& on_payload);
  bool ended() const { return ended_; }

 private:
  bool handle(std::string_view line, const PayloadFn& on_payload);

  std::string carry_;   // the bytes of a character cut at the end of the last chunk
  std::string buffer_;  // decoded text after the last line feed
  bool ended_ = false;
};

}  // namespace vorn
