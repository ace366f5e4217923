#include "account/account_commands.h"
#include "lib/app_commands.h"
#include "lib/dispatcher.h"
#include "windows/window_commands.h"

namespace vorn {

void register_all_commands(Dispatcher& dispatcher) {
  register_app_commands(dispatcher);
  register_account_commands(dispatcher);
  register_window_commands(dispatcher);
}

}  // namespace vorn
