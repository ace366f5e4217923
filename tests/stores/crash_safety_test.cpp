#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <thread>

#include "store_fixture.h"

extern char** environ;

namespace vorn {
namespace {

struct Written {
  std::set<std::string> notes, edited, conversations, messages;
};

// Starts the writer on `dir`, reads its report until `lines` commands have returned, lets it run for
// `delay` more (the report arrives in bursts, so without it the kill would always land at one spot of
// the writer's round), then kills it.
Written write_then_kill(const std::filesystem::path& dir, int lines, std::chrono::microseconds delay) {
  int pipe_fds[2];
  EXPECT_EQ(::pipe(pipe_fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  std::string program = VORN_CRASH_WRITER, folder = dir.string();
  char* argv[] = {program.data(), folder.data(), nullptr};
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);

  Written written;
  FILE* report = ::fdopen(pipe_fds[0], "r");
  char line[256];
  for (int seen = 0; seen < lines && std::fgets(line, sizeof line, report); ++seen) {
    std::istringstream words(line);
    std::string kind, a, b;
    words >> kind >> a >> b;
    if (kind == "note") written.notes.insert(a);
    if (kind == "edited") written.edited.insert(a);
    if (kind == "conversation") written.conversations.insert(a);
    if (kind == "message") written.messages.insert(b);
  }
  std::this_thread::sleep_for(delay);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own with status " << status;
  std::fclose(report);
  return written;
}

struct CrashSafetyTest : StoreTest {};

TEST_F(CrashSafetyTest, KilledWriterLeavesEveryCommittedCommandWhole) {
  // Line counts stay well below the cap of 100 conversations (six lines per round, and the writer runs
  // up to a buffer of lines ahead of its report).
  for (auto [lines, delay_us] : std::vector<std::pair<int, int>>{
           {6, 0}, {30, 1700}, {60, 3900}, {120, 6100}, {200, 8300}, {300, 11900}, {400, 2500}, {450, 17000}}) {
    TempFolder dir;
    auto written = write_then_kill(dir.path(), lines, std::chrono::microseconds(delay_us));
    ASSERT_GE(written.notes.size() + written.conversations.size(), 1u);

    auto reopened = open_stores(dir.path(), *clock);
    ASSERT_TRUE(reopened) << reopened.error();
    auto notes = (*reopened)->notes.lock().value();
    for (const auto& id : written.notes)
      EXPECT_EQ(select_texts(*notes, "SELECT id FROM notes WHERE id = ?1", {id}).value().size(), 1u) << id;
    // An edit is all three of its statements or none of them.
    auto half_edited =
        select_texts(*notes,
                     "SELECT id FROM notes WHERE NOT ((title = 'note' AND color IS NULL AND typeLabel IS "
                     "NULL) OR (title = 'edited' AND color = 'red' AND typeLabel = 't'))",
                     {});
    EXPECT_EQ(half_edited.value(), std::vector<std::string>{});
    for (const auto& id : written.edited)
      EXPECT_EQ(select_texts(*notes, "SELECT id FROM notes WHERE id = ?1 AND title = 'edited'", {id}).value().size(),
                1u);

    auto conversations = (*reopened)->conversations.lock().value();
    for (const auto& id : written.conversations)
      EXPECT_EQ(select_texts(*conversations, "SELECT id FROM conversations WHERE id = ?1", {id}).value().size(), 1u);
    for (const auto& id : written.messages)
      EXPECT_EQ(select_texts(*conversations, "SELECT id FROM conversation_messages WHERE id = ?1", {id}).value().size(),
                1u);
    // Every message carries one token, so a conversation's total equals its message count unless a
    // command was kept in part.
    auto torn = select_texts(*conversations,
                             "SELECT c.id FROM conversations c WHERE c.totalTokens <> (SELECT COUNT(*) FROM "
                             "conversation_messages m WHERE m.conversationId = c.id) OR c.totalTokens = 0",
                             {});
    EXPECT_EQ(torn.value(), std::vector<std::string>{}) << lines;
  }
}

}  // namespace
}  // namespace vorn
