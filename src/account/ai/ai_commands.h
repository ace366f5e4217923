#pragma once
#include "account/ai/stream_tasks.h"
#include "stores/store_state.h"

namespace vorn {

class Dispatcher;

// stream_chat, stream_claude_chat, stream_vision_chat (each on a thread of `streams`), and
// generate_note_from_transcript (into the notes of `stores`).
void register_ai_commands(Dispatcher& dispatcher, StreamTasks& streams, LocalStores& stores);

}  // namespace vorn
