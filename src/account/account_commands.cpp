#include "account/account_commands.h"

#include "account/auth_state.h"
#include "account/backend_auth.h"
#include "account/sign_in_flow.h"
#include "account/sign_out.h"
#include "account/token_store.h"
#include "core/dispatcher.h"
#include "platform/deep_links.h"

namespace vorn {
void register_account_commands(Dispatcher& dispatcher) {
  dispatcher.bind("get_auth_state", [](App& app, const CommandCall&) -> Result<Json> { return get_auth_state(app); });
  dispatcher.bind("save_token", [](App& app, const CommandCall& call) -> Result<Json> {
    auto token = VORN_TRY(Args(call).get<std::string>("token"));
    return null_reply(save_token(app, token));
  });
  dispatcher.bind("clear_token", [](App& app, const CommandCall&) -> Result<Json> {
    return null_reply(delete_keychain_token(app, lookup_auth_token_cache(app)));
  });
  dispatcher.bind("sign_in", [](App& app, const CommandCall&) -> Result<Json> { return null_reply(sign_in(app)); });
  dispatcher.bind("sign_out", [](App& app, const CommandCall&) -> Result<Json> { return null_reply(sign_out(app)); });
  dispatcher.bind("validate_token", [](App&, const CommandCall& call) -> Result<Json> {
    auto token = VORN_TRY(Args(call).get<std::string>("token"));
    return validate_token(token);
  });
  dispatcher.bind("refresh_token", [](App&, const CommandCall& call) -> Result<Json> {
    auto token = VORN_TRY(Args(call).get<std::string>("token"));
    return Json(VORN_TRY(refresh_token(token)));
  });
}

void setup_account(App& app) {
  lookup_auth_token_cache(app);
  lookup_pending_sign_in(app);
  if (auto* links = app.state.get<DeepLinkService>())
    links->subscribe([&app](const std::vector<std::string>& urls) { handle_deep_link(app, urls); });
}

}  // namespace vorn
