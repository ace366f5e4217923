#pragma once

namespace vorn {

class Dispatcher;

// stream_chat, stream_claude_chat, stream_vision_chat, generate_note_from_transcript.
void register_ai_commands(Dispatcher& dispatcher);

}  // namespace vorn
