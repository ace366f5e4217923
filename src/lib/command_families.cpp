#include "account/account_commands.h"
#include "account/ai_commands.h"
#include "lib/app_commands.h"
#include "lib/dispatcher.h"
#include "resume/resume_commands.h"
#include "stores/store_commands.h"

namespace vorn {

void register_all_commands(Dispatcher& dispatcher) {
  register_app_commands(dispatcher);
  register_account_commands(dispatcher);
  register_resume_commands(dispatcher);
  register_store_commands(dispatcher);
  register_ai_commands(dispatcher);
}

}  // namespace vorn
