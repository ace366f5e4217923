#include "lib/setup_app.h"

#include "account/account_commands.h"
#include "core/log.h"
#include "core/paths.h"
#include "stores/open_stores.h"
#include "windows/main_window.h"
#include "windows/window_commands.h"

namespace vorn {

Status setup_app(App& app) {
  auto log_file = VORN_TRY(app_log_file());
  VORN_TRY_VOID(log::init(log_file));

  // The window states, then sign-in state and the deep-link subscription (URLs of the launch were held
  // until now), then window "main".
  register_window_states(app);
  setup_account(app);

  auto data_dir = VORN_TRY(app_data_dir());
  VORN_TRY_VOID(open_stores(app, data_dir));

  prepare_main_window(app);
  return {};
}

}  // namespace vorn
