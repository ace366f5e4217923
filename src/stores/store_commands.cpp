/*
 * Registers every page command of the stores by calling the four per-file registration functions
 * in turn.
 */
#include "stores/store_commands.h"

namespace vorn {

void register_store_commands(Dispatcher& dispatcher, LocalStores& stores) {
  register_note_commands(dispatcher, stores);
  register_note_query_commands(dispatcher, stores);
  register_conversation_commands(dispatcher, stores);
  register_conversation_upkeep_commands(dispatcher, stores);
}

}  // namespace vorn
