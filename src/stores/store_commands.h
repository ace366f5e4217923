#pragma once
// The page commands of the note and conversation stores.
#include "core/dispatcher.h"

namespace vorn {

void register_store_commands(Dispatcher& dispatcher);

// Parts of register_store_commands, one per command file.
void register_note_commands(Dispatcher& dispatcher);
void register_note_query_commands(Dispatcher& dispatcher);
void register_conversation_commands(Dispatcher& dispatcher);
void register_conversation_upkeep_commands(Dispatcher& dispatcher);

}  // namespace vorn
