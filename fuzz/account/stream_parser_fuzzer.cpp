// Feeds a streamed reply, cut into chunks where the input says, through the line reader and the
// payload handling of both chat shapes, the refusal text and the note text. The same bytes in one
// piece must give the same payloads, and the same end, as any cut of them, under the real line cap and
// under a small one that the fuzzer's short inputs can reach.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "account/ai/chat_api_error.h"
#include "account/ai/chat_payloads.h"
#include "account/ai/claude_usage.h"
#include "account/ai/note_html.h"
#include "account/ai/note_text.h"
#include "net/sse_reader.h"

namespace {

struct Outcome {
  std::vector<std::string> payloads;
  bool ended = false;
  std::optional<std::string> failure;
  bool operator==(const Outcome&) const = default;
};

Outcome read(std::string_view body, const std::vector<std::size_t>& cuts, std::size_t line_cap) {
  vorn::SseReader reader(line_cap);
  std::vector<std::string> payloads;
  auto on_payload = [&](const vorn::Json& payload) {
    payloads.push_back(payload.dump());
    if (const auto* piece = vorn::openai_piece(payload)) payloads.push_back(piece->get<std::string>());
    if (const auto* piece = vorn::claude_piece(payload)) payloads.push_back(piece->get<std::string>());
    if (const auto* usage = vorn::openai_usage(payload)) payloads.push_back(usage->dump());
    if (const auto* usage = vorn::claude_usage_member(payload)) payloads.push_back(vorn::claude_usage(*usage).dump());
    return true;
  };
  std::size_t at = 0;
  for (auto cut : cuts) {
    cut = std::min(cut, body.size());
    if (cut < at) continue;
    reader.feed(body.substr(at, cut - at), on_payload);
    at = cut;
  }
  reader.feed(body.substr(at), on_payload);
  if (reader.failure() && !reader.ended()) std::abort();
  return {std::move(payloads), reader.ended(), reader.failure()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose the cuts; the rest is the body.
  std::vector<std::size_t> cuts;
  for (std::size_t c = data[0] | (data[1] << 8), at = 0; c; c >>= 3) cuts.push_back(at += (c & 7) * 7 + 1);
  std::string_view body(reinterpret_cast<const char*>(data) + 2, size - 2);

  for (std::size_t cap : {vorn::SseReader::kMaxLineBytes, std::size_t{48}})
    if (read(body, cuts, cap) != read(body, {}, cap)) std::abort();

  (void)vorn::format_chat_api_error({500, {{"x-error-code", std::string(body.substr(0, 16))}}}, body);
  auto note = vorn::derive_note_text(body);
  // Kept markup holds no tag but paragraphs and lists.
  auto html = vorn::keep_note_tags(body);
  for (std::size_t i = html.find('<'); i != std::string::npos; i = html.find('<', i + 1)) {
    auto tag = std::string_view(html).substr(i, 5);
    if (!(tag.starts_with("<p>") || tag.starts_with("</p>") || tag.starts_with("<ul>") || tag.starts_with("</ul>") ||
          tag.starts_with("<li>") || tag.starts_with("</li>")))
      std::abort();
  }
  (void)note;
  return 0;
}
