#pragma once
// The page commands of the note and conversation stores.
#include "core/dispatcher.h"
#include "stores/store_state.h"

namespace vorn {

void register_store_commands(Dispatcher& dispatcher, LocalStores& stores);

// Parts of register_store_commands, one per command file.
void register_note_commands(Dispatcher& dispatcher, LocalStores& stores);
void register_note_query_commands(Dispatcher& dispatcher, LocalStores& stores);
void register_conversation_commands(Dispatcher& dispatcher, LocalStores& stores);
void register_conversation_upkeep_commands(Dispatcher& dispatcher, LocalStores& stores);

}  // namespace vorn
