#pragma once
#include <filesystem>

#include "core/app.h"
#include "core/result.h"
#include "stores/sqlite_connection.h"

namespace vorn {

// Opens "notes.db", "resume.db" and "conversations.db" in `data_dir` (created when missing), in this
// order, each with its settings, schema and column migrations, and registers NotesDb, ResumeDb and
// ConversationsDb. The first failure is returned unchanged and nothing after it runs.
[[nodiscard]] Status open_stores(App& app, const std::filesystem::path& data_dir);

// Closes the three stores, each under its lock, so no command is half-way through one.
void close_stores(App& app);

// One configured connection: busy time-out 5000 ms, WAL journal.
[[nodiscard]] Result<SqliteConnection> open_store_connection(const std::filesystem::path& data_dir,
                                                             std::string_view file_name);

}  // namespace vorn
