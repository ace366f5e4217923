#include "account/account_commands.h"
#include "capture/capture_commands.h"
#include "lib/dispatcher.h"
#include "realtime/realtime_commands.h"

namespace vorn {

void register_all_commands(Dispatcher& dispatcher) {
  register_account_commands(dispatcher);
  register_capture_commands(dispatcher);
  register_realtime_commands(dispatcher);
}

}  // namespace vorn
