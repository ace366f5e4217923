#pragma once
// The three open stores, each one connection behind its own lock, and the clock their rows are stamped
// with: opened once at start-up and kept for the life of the process.
#include "core/guarded.h"
#include "stores/sqlite_connection.h"
#include "stores/wall_clock.h"

namespace vorn {

struct NotesDb : Guarded<SqliteConnection> {
  using Guarded::Guarded;
};
struct ResumeDb : Guarded<SqliteConnection> {
  using Guarded::Guarded;
};
struct ConversationsDb : Guarded<SqliteConnection> {
  using Guarded::Guarded;
};

struct LocalStores {
  LocalStores(SqliteConnection notes_db, SqliteConnection resume_db, SqliteConnection conversations_db,
              const WallClock& wall_clock)
      : notes(std::in_place, std::move(notes_db)),
        resume(std::in_place, std::move(resume_db)),
        conversations(std::in_place, std::move(conversations_db)),
        clock(wall_clock) {}
  NotesDb notes;
  ResumeDb resume;
  ConversationsDb conversations;
  const WallClock& clock;
};

}  // namespace vorn
