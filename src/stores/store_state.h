#pragma once
// The three open stores, each one connection behind its own lock, registered in app.state by type.
#include "core/app.h"
#include "core/guarded.h"
#include "stores/sqlite_connection.h"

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

// The registered store, or the failure text of a command that runs before the stores were opened.
template <class Store>
[[nodiscard]] Result<Store*> store_state(App& app) {
  if (auto* store = app.state.get<Store>()) return store;
  return fail("the local stores are not open");
}

}  // namespace vorn
