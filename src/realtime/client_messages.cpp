/*
 * Builds the client messages of the realtime protocol as compact JSON texts. Each one uses plain
 * nlohmann::json, whose objects keep keys in ascending order, so nested objects come out sorted as
 * well. The session update sets up server-side voice detection and input transcription. Audio
 * appends also carry a byte estimate for the outgoing queue.
 */
#include "realtime/client_messages.h"

#include <nlohmann/json.hpp>

namespace vorn {

namespace {
// nlohmann::json (not our ordered Json) keeps object keys sorted, which is the wire order here.
using SortedJson = nlohmann::json;

std::string type_only(const char* type) {
  return SortedJson{{"type", type}}.dump();
}
}  // namespace

std::string session_update_message(std::string_view language, const std::optional<std::string>& instructions) {
  SortedJson transcription{{"model", "whisper-1"}};
  // Only the exact text "auto" leaves the language out; any other value, "Auto" included, is sent
  // as given.
  if (language != "auto") transcription["language"] = language;
  // The same PCM format at 24000 Hz is used for both input and output audio.
  SortedJson format{{"type", "audio/pcm"}, {"rate", 24000}};
  // Turn detection on the server neither creates nor interrupts responses, so an answer only
  // starts when a response.create is sent.
  SortedJson session{{"type", "realtime"},
                     {"output_modalities", {"text"}},
                     {"audio",
                      {{"input",
                        {{"format", format},
                         {"turn_detection",
                          {{"type", "server_vad"},
                           {"threshold", 0.5},
                           {"prefix_padding_ms", 500},
                           {"silence_duration_ms", 1300},
                           {"create_response", false},
                           {"interrupt_response", false}}},
                         {"transcription", transcription}}},
                       {"output", {{"format", format}, {"voice", "alloy"}}}}}};
  if (instructions && !instructions->empty()) session["instructions"] = *instructions;
  return SortedJson{{"type", "session.update"}, {"session", session}}.dump();
}

std::string audio_append_message(std::string_view audio_base64) {
  return SortedJson{{"type", "input_audio_buffer.append"}, {"audio", audio_base64}}.dump();
}

OutgoingMessage audio_append(std::string_view audio_base64) {
  // The byte count is estimated from the text length, 3 bytes for every 4 characters: 6400
  // characters count as 4800 bytes.
  return OutgoingMessage::audio_message(audio_append_message(audio_base64), audio_base64.size() / 4 * 3);
}

std::string audio_clear_message() {
  return type_only("input_audio_buffer.clear");
}

std::string response_cancel_message() {
  return type_only("response.cancel");
}

std::string response_create_message(std::uint32_t reply_token_budget) {
  SortedJson response{{"output_modalities", {"text"}},
                      {"max_output_tokens", reply_token_budget == 0 ? 320u : reply_token_budget}};
  return SortedJson{{"type", "response.create"}, {"response", response}}.dump();
}

}  // namespace vorn
