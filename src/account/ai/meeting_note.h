#pragma once
// A note made from a listening session's transcript: title and summary from the backend, stored as
// an automatic note.
#include "core/app.h"
#include "core/command.h"
#include "stores/store_state.h"

namespace vorn {

// The new note, or null when the trimmed transcript has fewer than 40 characters.
[[nodiscard]] Result<Json> generate_note_from_transcript(LocalStores& stores, App& app, const CommandCall& call);

}  // namespace vorn
