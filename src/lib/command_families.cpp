#include "account/account_commands.h"
#include "lib/dispatcher.h"
#include "realtime/listening/listen_context_commands.h"
#include "realtime/realtime_commands.h"
#include "resume/resume_commands.h"

namespace vorn {

void register_all_commands(Dispatcher& dispatcher) {
  register_account_commands(dispatcher);
  register_realtime_commands(dispatcher);
  register_listen_context_commands(dispatcher);
  register_resume_commands(dispatcher);
}

}  // namespace vorn
