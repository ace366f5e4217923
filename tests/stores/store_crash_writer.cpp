// Writes to the stores in the given folder without end, printing one line after each command
// returned: "note <id>", "conversation <id>" or "message <conversation id> <message id>". The crash
// test kills it at an arbitrary point.
#include <cstdio>

#include "core/dispatcher.h"
#include "fakes/inline_main_thread.h"
#include "lib/command_table.h"
#include "stores/open_stores.h"
#include "stores/store_commands.h"

namespace {

// Every event the commands emit is dropped; the writer reports only through stdout.
struct NoEvents final : vorn::EventSink {
  void emit_to_all(std::string_view, std::optional<vorn::Json>) override {}
  void emit_to(std::string_view, std::string_view, std::optional<vorn::Json>) override {}
};

// The callback stores the reply in answer, so a dispatcher that never calls back leaves the preset
// "no answer" failure. Any failure prints the command name and message to stderr and exits with
// status 2, a status distinct from the 1 and 64 that main returns.
vorn::Json run(vorn::Dispatcher& dispatcher, const char* name, vorn::Json args) {
  vorn::Result<vorn::Json> answer = vorn::fail("no answer");
  dispatcher.invoke({name, std::move(args)}, [&](vorn::Result<vorn::Json> r) { answer = std::move(r); });
  if (!answer) {
    std::fprintf(stderr, "%s failed: %s\n", name, answer.error().c_str());
    std::exit(2);
  }
  return *answer;
}

}  // namespace

// Exactly one argument, the store folder, is expected; any other count returns 64 before anything
// is opened.
int main(int argc, char** argv) {
  if (argc != 2) return 64;
  NoEvents events;
  vorn::Runtime runtime{1, 1};
  vorn::InlineMainThread main_thread;
  vorn::App app{events, runtime, main_thread};
  vorn::SystemWallClock clock;
  auto stores = vorn::open_stores(argv[1], clock);
  if (!stores) {
    std::fprintf(stderr, "%s\n", stores.error().c_str());
    return 1;
  }
  vorn::Dispatcher dispatcher{app, vorn::kCommandTable};
  vorn::register_store_commands(dispatcher, **stores);
  // Every note field and every message content is this same 2000-character body.
  const std::string body(2000, 'x');
  // The loop only ends when the process is killed; i serves as each message's timestamp.
  for (std::int64_t i = 0;; ++i) {
    auto note = run(dispatcher, "create_note", {{"title", "note"}, {"content", body}, {"transcript", body}});
    // A line is printed only after its command has returned successfully, since run exits on
    // failure.
    std::printf("note %s\n", note["id"].get<std::string>().c_str());
    vorn::Json message = {{"role", "user"}, {"content", body}, {"type", "text"}, {"timestamp", i}, {"tokensUsed", 1}};
    auto conversation = run(dispatcher, "create_conversation",
                            {{"title", "c"}, {"conversationType", "chat"}, {"initialMessage", message}});
    auto id = conversation["id"].get<std::string>();
    std::printf("conversation %s\n", id.c_str());
    for (int k = 0; k < 3; ++k) {
      auto added = run(dispatcher, "add_message", {{"conversationId", id}, {"message", message}});
      std::printf("message %s %s\n", id.c_str(), added["id"].get<std::string>().c_str());
    }
    // The edited line follows the update_note reply in the same way.
    run(dispatcher, "update_note", {{"id", note["id"]}, {"title", "edited"}, {"color", "red"}, {"typeLabel", "t"}});
    std::printf("edited %s\n", note["id"].get<std::string>().c_str());
    // Flushing at the end of each round puts that round's lines out before the next round's
    // commands start.
    std::fflush(stdout);
  }
}
