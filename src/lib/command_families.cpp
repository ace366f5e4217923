#include "account/account_commands.h"
#include "lib/dispatcher.h"

namespace vorn {

void register_all_commands(Dispatcher& dispatcher) {
  register_account_commands(dispatcher);
}

}  // namespace vorn
