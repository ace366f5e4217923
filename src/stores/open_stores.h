#pragma once
#include <filesystem>
#include <memory>

#include "core/result.h"
#include "stores/store_state.h"

namespace vorn {

// Opens "notes.db", "resume.db" and "conversations.db" in `data_dir` (created when missing), in this
// order, each with its settings, schema and column migrations; their rows are stamped by `clock`. The
// first failure is returned unchanged and nothing after it runs.
[[nodiscard]] Result<std::unique_ptr<LocalStores>> open_stores(const std::filesystem::path& data_dir,
                                                               const WallClock& clock);

// Closes the three stores, each under its lock, so no command is half-way through one.
void close_stores(LocalStores& stores);

// One configured connection: busy time-out 5000 ms, WAL journal.
[[nodiscard]] Result<SqliteConnection> open_store_connection(const std::filesystem::path& data_dir,
                                                             std::string_view file_name);

}  // namespace vorn
