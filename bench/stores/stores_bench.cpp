// Every note list, search and filter over 10,000 notes, and the listing of 100 conversations of 500
// messages (all, and one type), through the store commands up to the reply's JSON text as the page
// receives it, each against the same SQL run by the sqlite3 command-line tool in JSON output mode on the
// same files. The CLI's own start-up is measured once and subtracted. Prints the ratio store / CLI for
// each query at the end, with the part of the store's time spent taking the reply's text, and the same
// ratio in CPU time (the process's own, the tool's read from wait4), which a loaded machine disturbs
// less than the elapsed time. Run with --benchmark_repetitions=5 for medians.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>

#include "core/dispatcher.h"
#include "core/json_text.h"
#include "fakes/inline_main_thread.h"
#include "fakes/recording_events.h"
#include "lib/command_table.h"
#include "lib/temp_folder.h"
#include "stores/open_stores.h"
#include "stores/store_commands.h"
#include "stores/store_state.h"

extern char** environ;

namespace vorn {
namespace {

constexpr int kNotes = 10'000;
constexpr int kConversations = 100;
constexpr int kMessagesEach = 500;
constexpr int kCliRepeats = 5;

struct NoEvents final : EventSink {
  void emit_to_all(std::string_view, std::optional<Json>) override {}
  void emit_to(std::string_view, std::string_view, std::optional<Json>) override {}
};

struct Fixture {
  TempFolder tmp;
  NoEvents events;
  Runtime runtime{1, 1};
  InlineMainThread main;
  App app{events, runtime, main};
  SystemWallClock clock;
  std::unique_ptr<LocalStores> stores;
  Dispatcher dispatcher{app, kCommandTable};
  std::vector<std::string> conversation_ids;
  struct CliTimes {
    double wall_s = 0;
    double cpu_s = 0;
  };
  CliTimes cli_startup;

  Fixture() {
    auto opened = open_stores(tmp.path(), clock);
    if (!opened) std::abort();
    stores = std::move(*opened);
    register_store_commands(dispatcher, *stores);
    fill();
  }

  void fill() {
    const std::string body =
        "Discussed the quarterly plan, hiring and the launch checklist. Follow up with design on the onboarding "
        "screens and with finance on the travel budget. Open questions about the data retention policy remain.";
    {
      auto db = stores->notes.lock().value();
      (void)execute_sql(*db, "BEGIN");
      for (int i = 0; i < kNotes; ++i) {
        bool automatic = i % 3 == 0;
        (void)execute_statement(
            *db,
            "INSERT INTO notes (id, title, content, tags, noteType, status, transcript, duration, "
            "createdAt, updatedAt) VALUES (?1, ?2, ?3, NULL, ?4, ?5, ?6, ?7, ?8, ?8)",
            {fmt::format("note-{:05}", i), fmt::format("Note {} {}", i, i % 50 == 0 ? "Budget" : "plan"), body,
             automatic ? "automatic" : "manual", i % 7 == 0 ? "processing" : "ready",
             automatic ? std::optional<std::string>(body) : std::nullopt,
             std::optional<std::int64_t>(automatic ? 1800 : 0), std::int64_t{1'700'000'000'000} + i});
      }
      (void)execute_sql(*db, "COMMIT");
    }
    auto db = stores->conversations.lock().value();
    (void)execute_sql(*db, "BEGIN");
    for (int c = 0; c < kConversations; ++c) {
      auto id = fmt::format("conv-{:03}", c);
      conversation_ids.push_back(id);
      (void)execute_statement(*db,
                              "INSERT INTO conversations (id, title, type, createdAt, updatedAt, totalTokens, pinned) "
                              "VALUES (?1, 'Chat', ?2, ?3, ?3, 0, ?4)",
                              {id, c % 2 ? "listen" : "chat", std::int64_t{c}, std::int64_t{c % 10 == 0}});
      for (int m = 0; m < kMessagesEach; ++m)
        (void)execute_statement(
            *db,
            "INSERT INTO conversation_messages (id, conversationId, role, content, type, timestamp, "
            "tokensUsed, model) VALUES (?1, ?2, ?3, ?4, 'text', ?5, 12, 'model-a')",
            {fmt::format("{}-m{:03}", id, m), id, m % 2 ? "assistant" : "user", body, std::int64_t{m}});
    }
    (void)execute_sql(*db, "COMMIT");
    cli_startup = run_cli("notes.db", "");
  }

  // Seconds the sqlite3 tool takes to run `script` on `file`, output discarded: elapsed and CPU.
  CliTimes run_cli(const char* file, const std::string& script) {
    auto script_path = tmp.path() / "script.sql";
    std::ofstream(script_path) << ".mode json\n" << script;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, script_path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "sqlite3", db_path = (tmp.path() / file).string();
    char* argv[] = {program.data(), db_path.data(), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv, environ) != 0) std::abort();
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    posix_spawn_file_actions_destroy(&actions);
    auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            seconds(usage.ru_utime) + seconds(usage.ru_stime)};
  }

  // Runs the command and takes its reply as JSON text, as the bridge does (written text as it stands,
  // any other value dumped); returns the seconds spent on the text after the command returned.
  double command(const char* name, Json args) {
    double dump_s = 0;
    dispatcher.invoke({name, std::move(args)}, [&](Result<Json> r) {
      if (!r) std::abort();
      auto start = std::chrono::steady_clock::now();
      if (is_written_json(*r))
        benchmark::DoNotOptimize(written_json_view(*r).data());
      else
        benchmark::DoNotOptimize(reply_text(*r));
      dump_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    return dump_s;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

const std::string kNoteColumns =
    "SELECT id, title, content, tags, noteType, status, transcript, duration, createdAt, updatedAt, favorite, "
    "archived, color, typeLabel FROM notes";

struct Query {
  const char* name;
  const char* command;
  Json args;
  const char* file;
  std::string sql;
};

// The statements get_conversations runs: the ids in order, then each conversation's head and messages.
std::string conversation_script(const std::string& ids_sql, std::string_view type) {
  std::string script = ids_sql;
  const auto& ids = fixture().conversation_ids;
  for (std::size_t c = 0; c < ids.size(); ++c) {
    if (!type.empty() && (type == "listen") != (c % 2 == 1)) continue;
    const auto& id = ids[c];
    script += fmt::format(
        "SELECT title, type, createdAt, updatedAt, totalTokens, noteIds, tags, pinned FROM conversations WHERE id = "
        "'{0}';\nSELECT id, conversationId, role, content, type, timestamp, tokensUsed, audioUrl, imageUrl, model FROM "
        "conversation_messages WHERE conversationId = '{0}' ORDER BY timestamp ASC;\n",
        id);
  }
  return script;
}

std::vector<Query> queries() {
  auto conversations = conversation_script("SELECT id FROM conversations ORDER BY pinned DESC, updatedAt DESC;\n", "");
  auto listen_conversations = conversation_script(
      "SELECT id FROM conversations WHERE type = 'listen' ORDER BY pinned DESC, updatedAt DESC;\n", "listen");
  return {
      {"list_notes", "get_notes", Json::object(), "notes.db", kNoteColumns + " ORDER BY createdAt DESC;\n"},
      {"search_notes",
       "search_notes",
       {{"query", "budget"}},
       "notes.db",
       kNoteColumns +
           " WHERE title LIKE '%budget%' OR content LIKE '%budget%' OR transcript LIKE '%budget%' ORDER BY createdAt "
           "DESC;\n"},
      {"filter_notes",
       "filter_notes",
       {{"noteType", "automatic"}, {"status", "ready"}},
       "notes.db",
       kNoteColumns + " WHERE noteType = 'automatic' AND status = 'ready' ORDER BY createdAt DESC;\n"},
      {"automatic_notes", "get_automatic_notes", Json::object(), "notes.db",
       kNoteColumns + " WHERE noteType = 'automatic' ORDER BY createdAt DESC;\n"},
      {"manual_notes", "get_manual_notes", Json::object(), "notes.db",
       kNoteColumns + " WHERE noteType = 'manual' ORDER BY createdAt DESC;\n"},
      {"filter_status",
       "filter_notes",
       {{"status", "processing"}},
       "notes.db",
       kNoteColumns + " WHERE status = 'processing' ORDER BY createdAt DESC;\n"},
      {"list_conversations", "get_conversations", Json::object(), "conversations.db", conversations},
      {"listen_conversations",
       "get_conversations",
       {{"conversationType", "listen"}},
       "conversations.db",
       listen_conversations},
  };
}

long minor_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void store_query(benchmark::State& state, Query q) {
  double dump_s = 0;
  long faults = minor_faults();
  for (auto _ : state) dump_s += fixture().command(q.command, q.args);
  state.counters["text_ms"] = benchmark::Counter(dump_s * 1000, benchmark::Counter::kAvgIterations);
  // Page faults are a steady measure of the memory a reply touches afresh, whatever the load.
  state.counters["faults"] =
      benchmark::Counter(static_cast<double>(minor_faults() - faults), benchmark::Counter::kAvgIterations);
}

void cli_query(benchmark::State& state, Query q) {
  std::string script;
  for (int i = 0; i < kCliRepeats; ++i) script += q.sql;
  double cpu_s = 0;
  for (auto _ : state) {
    auto times = fixture().run_cli(q.file, script);
    const auto& startup = fixture().cli_startup;
    state.SetIterationTime((times.wall_s - startup.wall_s) / kCliRepeats);
    cpu_s += (times.cpu_s - startup.cpu_s) / kCliRepeats;
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpu_s * 1000, benchmark::Counter::kAvgIterations);
}

// Prints the usual table, then store time / CLI time for each query.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions the median stands for the benchmark; otherwise its one run.
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Iteration ? !times_.contains(run.run_name.str()) : run.aggregate_name == "median") {
        auto counter = [&](const char* name) {
          auto found = run.counters.find(name);
          return found == run.counters.end() ? 0.0 : found->second.value;
        };
        // The CLI's CPU time is its child's, counted by hand; the store's is this process's own.
        double cpu = run.counters.contains("cpu_ms") ? counter("cpu_ms") : run.GetAdjustedCPUTime();
        times_[run.run_name.str()] = {run.GetAdjustedRealTime(), counter("text_ms"), cpu};
      }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nratio store / sqlite3 CLI in JSON mode (target: at most 1.3)\n");
    std::printf("  %-20s %10s %12s %12s %10s %10s %12s %10s\n", "query", "ratio", "store ms", "of it text", "CLI ms",
                "CPU ratio", "store CPU ms", "CLI CPU ms");
    for (const auto& q : queries()) {
      auto store = find("store/" + std::string(q.name));
      auto cli = find("cli/" + std::string(q.name));
      std::printf("  %-20s %10.2f %12.2f %12.2f %10.2f %10.2f %12.2f %10.2f\n", q.name, store.ms / cli.ms, store.ms,
                  store.text_ms, cli.ms, store.cpu_ms / cli.cpu_ms, store.cpu_ms, cli.cpu_ms);
    }
  }

 private:
  struct Times {
    double ms = 0;       // the whole run
    double text_ms = 0;  // of it, taking the reply's JSON text
    double cpu_ms = 0;
  };
  Times find(const std::string& prefix) const {
    for (const auto& [name, t] : times_)
      if (name.starts_with(prefix)) return t;
    return {};
  }
  std::map<std::string, Times> times_;
};

}  // namespace
}  // namespace vorn

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (const auto& q : vorn::queries()) {
    benchmark::RegisterBenchmark(("store/" + std::string(q.name)).c_str(), vorn::store_query, q)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("cli/" + std::string(q.name)).c_str(), vorn::cli_query, q)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  vorn::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
