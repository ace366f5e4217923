#include "lib/dispatcher.h"

namespace vorn {

void register_all_commands(Dispatcher& dispatcher) {
  (void)dispatcher;
}

}  // namespace vorn
