/*
 * Pins the exact text of the messages the realtime client sends. Keys come out in sorted order and
 * each expected string is compared byte for byte. The session update is checked whole for the
 * default case, and by fragments for how language and instructions change it.
 */
#include "realtime/client_messages.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(ClientMessages, SessionUpdateIsByteExact) {
  // With language auto and no instructions, transcription names only the model and no instructions
  // key appears.
  EXPECT_EQ(session_update_message("auto", std::nullopt),
            R"({"session":{"audio":{"input":{"format":{"rate":24000,"type":"audio/pcm"},)"
            R"("transcription":{"model":"whisper-1"},"turn_detection":{"create_response":false,)"
            R"("interrupt_response":false,"prefix_padding_ms":500,"silence_duration_ms":1300,"threshold":0.5,)"
            R"("type":"server_vad"}},"output":{"format":{"rate":24000,"type":"audio/pcm"},"voice":"alloy"}},)"
            R"("output_modalities":["text"],"type":"realtime"},"type":"session.update"})");
}

// Only the exact text auto leaves the language out, so Auto and an empty string are both sent as
// given. Instructions appear only when they are non-empty, and then just before output_modalities.
TEST(ClientMessages, SessionUpdateLanguageAndInstructions) {
  struct Case {
    std::string language;
    std::optional<std::string> instructions;
    std::string transcription;  // expected
    bool has_instructions;
  };
  for (const auto& c : std::vector<Case>{
           {"auto", std::nullopt, R"({"model":"whisper-1"})", false},
           {"auto", "", R"({"model":"whisper-1"})", false},
           {"", "Be brief.", R"({"language":"","model":"whisper-1"})", true},
           {"Auto", "", R"({"language":"Auto","model":"whisper-1"})", false},
           {"fr", std::nullopt, R"({"language":"fr","model":"whisper-1"})", false},
       }) {
    auto text = session_update_message(c.language, c.instructions);
    EXPECT_NE(text.find(R"("transcription":)" + c.transcription), std::string::npos) << text;
    EXPECT_EQ(text.find(R"("instructions":"Be brief.","output_modalities")") != std::string::npos, c.has_instructions)
        << text;
    // No key or value containing instructions may appear when none is expected.
    EXPECT_EQ(text.find("instructions") != std::string::npos, c.has_instructions) << text;
  }
}

TEST(ClientMessages, OtherMessagesAreByteExact) {
  EXPECT_EQ(audio_append_message("AAE="), R"({"audio":"AAE=","type":"input_audio_buffer.append"})");
  EXPECT_EQ(audio_append_message(""), R"({"audio":"","type":"input_audio_buffer.append"})");
  EXPECT_EQ(audio_clear_message(), R"({"type":"input_audio_buffer.clear"})");
  EXPECT_EQ(response_cancel_message(), R"({"type":"response.cancel"})");
  // A limit of 0 becomes 320 output tokens, while 600 is passed through as given.
  EXPECT_EQ(response_create_message(0),
            R"({"response":{"max_output_tokens":320,"output_modalities":["text"]},"type":"response.create"})");
  EXPECT_EQ(response_create_message(600),
            R"({"response":{"max_output_tokens":600,"output_modalities":["text"]},"type":"response.create"})");
}

}  // namespace
}  // namespace vorn
