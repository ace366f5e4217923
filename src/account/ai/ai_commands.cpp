#include "account/ai/ai_commands.h"

#include "account/ai/claude_stream.h"
#include "account/ai/meeting_note.h"
#include "account/ai/openai_stream.h"
#include "account/ai/stream_tasks.h"
#include "core/dispatcher.h"

namespace vorn {
namespace {

using StreamFn = Result<Json> (*)(App&, const CommandCall&, const std::atomic<bool>&);

// A stream runs on a thread of its own and answers the page when it ends.
DeferredCommandFn streamed(StreamFn body) {
  return [body](App& app, CommandCall call, CommandReply reply) {
    auto window = call.window;
    stream_tasks(app).start(std::move(window), [&app, body, call = std::move(call),
                                                reply = std::move(reply)](const std::atomic<bool>& cancelled) {
      reply(run_to_reply([&] { return body(app, call, cancelled); }));
    });
  };
}

}  // namespace

void register_ai_commands(Dispatcher& dispatcher) {
  dispatcher.bind_deferred("stream_chat", streamed(&stream_chat));
  dispatcher.bind_deferred("stream_claude_chat", streamed(&stream_claude_chat));
  dispatcher.bind_deferred("stream_vision_chat", streamed(&stream_vision_chat));
  dispatcher.bind("generate_note_from_transcript", &generate_note_from_transcript);
}

}  // namespace vorn
