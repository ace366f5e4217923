#include "stores/store_commands.h"

namespace vorn {

void register_store_commands(Dispatcher& dispatcher) {
  register_note_commands(dispatcher);
  register_note_query_commands(dispatcher);
  register_conversation_commands(dispatcher);
  register_conversation_upkeep_commands(dispatcher);
}

}  // namespace vorn
