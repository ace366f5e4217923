#include "lib/dispatcher.h"
#include "stores/store_commands.h"

namespace vorn {

void register_all_commands(Dispatcher& dispatcher) {
  (void)dispatcher;
  register_store_commands(dispatcher);
}

}  // namespace vorn
