/*
 * Registers the AI commands: the three chat streams as deferred commands, each run as a task of
 * StreamTasks, and note generation as a plain command over the local stores.
 */
#include "account/ai/ai_commands.h"

#include "account/ai/claude_stream.h"
#include "account/ai/meeting_note.h"
#include "account/ai/openai_stream.h"
#include "core/dispatcher.h"

namespace vorn {
namespace {

using StreamFn = Result<Json> (*)(App&, const CommandCall&, const std::atomic<bool>&);

// A stream runs on a thread of its own and answers the page when it ends.
DeferredCommandFn streamed(StreamTasks& streams, StreamFn body) {
  return [&streams, body](App& app, CommandCall call, CommandReply reply) {
    // The call and reply move into the task, and the body sees that task's cancellation flag;
    // run_to_reply turns its value or failure into the single answer. `streams` and `app` are held
    // by reference.
    streams.start([&app, body, call = std::move(call), reply = std::move(reply)](const std::atomic<bool>& cancelled) {
      reply(run_to_reply([&] { return body(app, call, cancelled); }));
    });
  };
}

}  // namespace

void register_ai_commands(Dispatcher& dispatcher, StreamTasks& streams, LocalStores& stores) {
  dispatcher.bind_deferred("stream_chat", streamed(streams, &stream_chat));
  dispatcher.bind_deferred("stream_claude_chat", streamed(streams, &stream_claude_chat));
  dispatcher.bind_deferred("stream_vision_chat", streamed(streams, &stream_vision_chat));
  dispatcher.bind("generate_note_from_transcript", over(stores, &generate_note_from_transcript));
}

}  // namespace vorn
