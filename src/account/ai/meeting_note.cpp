/*
 * Turns a transcript into a stored note. The trimmed transcript is checked for length, then sent
 * with a fixed system instruction through /api/ai/openai/stream, and the streamed pieces are
 * joined into one answer. derive_note_text splits that answer into a title and content, and
 * insert_note stores the note with the trimmed transcript.
 */
#include "account/ai/meeting_note.h"

#include <fmt/format.h>

#include "account/ai/backend_stream.h"
#include "account/ai/chat_payloads.h"
#include "account/ai/note_text.h"
#include "core/utf8.h"
#include "stores/note_store.h"

namespace vorn {
namespace {

constexpr std::size_t kMinTranscriptChars = 40;
constexpr std::string_view kInstruction =
    "You are a note-taking assistant. Read the conversation transcript below and respond with ONLY a JSON object "
    "(no other text, no markdown fences) with exactly two fields: \"title\" (a short 3-8 word title, plain text) and "
    "\"content\" (a concise summary as simple HTML using only <p>, <ul> and <li> tags \u2014 no headings, no "
    "markdown). Base the note only on what's actually said in the transcript, don't invent anything.";

}  // namespace

Result<Json> generate_note_from_transcript(LocalStores& stores, App& app, const CommandCall& call) {
  Args args(call);
  auto transcript = VORN_TRY(args.get<std::string>("transcript"));
  auto token = VORN_TRY(args.get<std::string>("token"));
  auto duration = VORN_TRY(args.opt<std::int64_t>("durationSec"));
  auto started_at = VORN_TRY(args.opt<std::int64_t>("sessionStartedAt"));

  std::string trimmed(utf8::trim(transcript));
  // Characters are counted, not bytes; a short transcript returns null without sending any
  // request.
  if (utf8::count_chars(trimmed) < kMinTranscriptChars) return Json(nullptr);

  nlohmann::json body = {
      {"messages", {{{"role", "system"}, {"content", kInstruction}}, {{"role", "user"}, {"content", trimmed}}}},
      {"model", "gpt-4o-mini"},
      {"stream", true}};
  std::string answer;
  auto on_payload = [&](const Json& payload) {
    if (const Json* piece = openai_piece(payload)) answer += piece->get_ref<const std::string&>();
  };
  // No cancellation flag is passed, so this request runs until the stream ends, fails or reaches
  // its deadline.
  auto reply = VORN_TRY(post_backend_stream("/api/ai/openai/stream", token, body, on_payload));
  // The failure text carries the status and the first 500 characters of the body, decoded lossily
  // to UTF-8.
  if (reply.refused())
    return fail(fmt::format("Note generation request failed: {} {}", http::status_text(reply.head.status),
                            utf8::prefix_chars(utf8::lossy(reply.refusal_body), 500)));

  auto text = derive_note_text(answer);
  auto note = VORN_TRY(insert_note(stores, app.events,
                                   NewNote{.title = std::move(text.title),
                                           .content = std::move(text.content),
                                           .note_type = "automatic",
                                           .status = "ready",
                                           .transcript = std::move(trimmed),
                                           .duration = duration,
                                           .created_at = started_at}));
  return note_json(std::move(note));
}

}  // namespace vorn
