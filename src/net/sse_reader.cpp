/*
 * Splits a streamed reply into "data: " lines. feed joins any partial character held from the last
 * call with the new chunk, decodes the result into buffer_, and passes each complete line to
 * handle. handle filters the line and parses its JSON for the caller. The first false from handle,
 * or an overlong line, ends the reader for good.
 */
#include "net/sse_reader.h"

#include <fmt/format.h>

#include "core/utf8.h"

namespace vorn {

bool SseReader::feed(std::string_view chunk, const PayloadFn& on_payload) {
  if (ended_) return false;
  std::string bytes = std::move(carry_);
  bytes.append(chunk);
  // The buffer holds no line feed before this append: only the new text needs scanning.
  std::size_t scanned = buffer_.size();
  // cut counts the trailing bytes of a character that is not yet complete; they wait in carry_ for
  // the next chunk.
  auto cut = utf8::append_lossy(buffer_, bytes, /*final=*/false);
  carry_ = bytes.substr(bytes.size() - cut);

  auto end_stream = [&](std::optional<std::string> failure) {
    ended_ = true;
    failure_ = std::move(failure);
    buffer_.clear();
    carry_.clear();
    return false;
  };
  auto too_long = [this] { return fmt::format("the server sent a stream line longer than {} bytes", max_line_bytes_); };
  std::size_t start = 0;
  for (auto end = buffer_.find('\n', scanned); end != std::string::npos; end = buffer_.find('\n', start)) {
    // The length leaves out the line feed; with a cap of 8, for example, a 9-byte line ends the
    // stream with a failure.
    if (end - start > max_line_bytes_) return end_stream(too_long());
    bool more = handle(utf8::trim(std::string_view(buffer_).substr(start, end - start)), on_payload);
    start = end + 1;
    if (!more) return end_stream(std::nullopt);
  }
  buffer_.erase(0, start);
  // An unfinished line that is already longer than the cap fails now, before it can grow without
  // bound.
  if (buffer_.size() > max_line_bytes_) return end_stream(too_long());
  return true;
}

bool SseReader::handle(std::string_view line, const PayloadFn& on_payload) {
  constexpr std::string_view kPrefix = "data: ";
  // The space after the colon is required, so "data:{}" is skipped.
  if (!line.starts_with(kPrefix)) return true;
  auto payload = line.substr(kPrefix.size());
  if (payload == "[DONE]") return false;
  auto value = Json::parse(payload, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return true;
  return on_payload(value);
}

}  // namespace vorn
