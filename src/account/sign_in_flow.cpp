/*
 * Turns sign-in links into a session token on the main thread. handle_one parses and filters each
 * link, consumes the pending sign-in, then either stores a token carried in the link or exchanges
 * a one-time code on the blocking pool. The exchange result comes back through app.main and is
 * dropped if cancel bumped the generation meanwhile. Successes go through store_session_token, and
 * failures reach every page as the callback-error event.
 */
#include "account/sign_in_flow.h"

#include <fmt/format.h>

#include "account/auth_state.h"
#include "account/backend_auth.h"
#include "account/deep_link_url.h"
#include "account/http/api_base_url.h"
#include "account/token_store.h"
#include "core/app.h"
#include "core/log.h"
#include "platform/opener.h"

namespace vorn {
namespace {

constexpr const char* kMissingTokenOrCode = "Token ou code manquant dans l'URL";
constexpr const char* kNoPendingSignIn = "No sign-in is pending: start it again from the app";

void emit_error(App& app, const std::string& reason) {
  app.events.emit_to_all(kCallbackError, Json(reason));
}

// Runs the exchange on the blocking pool and applies its outcome on the main thread, unless a
// sign-out made the sign-in stale meanwhile.
void start_code_exchange(App& app, AccountState& account, std::string code, std::optional<std::string> source,
                         std::uint64_t generation) {
  // app and account are captured by reference, so both must outlive the pool task and the posted
  // callback.
  app.runtime.spawn_blocking([&app, &account, code = std::move(code), source = std::move(source), generation] {
    auto token = exchange_auth_code(code, source);
    auto posted = app.main.post([&app, &account, token = std::move(token), generation] {
      if (!account.pending_sign_in.is_current(generation)) {
        log::app()->info("Résultat de l'échange de code ignoré: déconnexion entre-temps");
        return;
      }
      if (token) return store_session_token(app, account, *token);
      log::app()->warn("Code exchange failed: {}", token.error());
      emit_error(app, token.error());
    });
    // If the main loop refuses the post, the outcome, token or error, is only logged and no page
    // hears of it.
    if (!posted) log::app()->warn("Résultat de l'échange de code perdu: {}", posted.error());
  });
}

void handle_one(App& app, AccountState& account, const std::string& text) {
  // Described before parsing, so even an unparsable link is logged without its values.
  auto shown = describe_for_log(text);
  log::app()->info("Deep link reçu: {}", shown);
  auto url = parse_deep_link(text);
  if (!url) {
    log::app()->warn("URL deep link invalide: {}", shown);
    return;
  }
  // Links with another scheme or host are ignored silently, with no error event.
  if (url->scheme != "vorn" || url->host != "auth") return;

  auto pairs = parse_query(url->query);
  auto token = find_query_value(pairs, {"token", "access_token", "session_token", "authToken"});
  // A token in the link wins; any code beside it is then ignored.
  auto code = token ? std::nullopt : find_query_value(pairs, {"code", "auth_code"});
  if (!token && !code) {
    emit_error(app, kMissingTokenOrCode);
    log::app()->warn("Deep link auth sans token ni code: {}", shown);
    return;
  }
  // Taken only after a credential was found, so a link without one does not use up the pending
  // sign-in.
  auto generation = account.pending_sign_in.take(PendingSignIn::Clock::now());
  if (!generation) {
    emit_error(app, kNoPendingSignIn);
    log::app()->warn("Deep link auth ignoré: aucune connexion en attente: {}", shown);
    return;
  }
  if (token) return store_session_token(app, account, *token);
  start_code_exchange(app, account, std::move(*code), find_query_value(pairs, {"source"}), *generation);
}

}  // namespace

std::string sign_in_address() {
  return api_base_url() + "/signin?redirect=electron";
}

Status sign_in(AccountState& account, UrlOpener& opener) {
  VORN_TRY_VOID(opener.open(sign_in_address()));
  // Marked pending only after the browser opened; a failed open leaves the earlier state as it
  // was.
  account.pending_sign_in.start(PendingSignIn::Clock::now());
  account.keychain_reach.retry();
  return {};
}

void handle_deep_link(App& app, AccountState& account, const std::vector<std::string>& urls) {
  for (const auto& url : urls) handle_one(app, account, url);
}

void store_session_token(App& app, AccountState& account, const std::string& token) {
  if (auto held = account.token_cache.lock()) **held = token;
  app.runtime.spawn_blocking([&account, token] {
    auto written = write_keychain_token(account, token);
    if (!written) log::app()->error("Échec de l'écriture du token dans le trousseau: {}", written.error());
  });
  Json payload = Json::object();
  payload["token"] = token;
  app.events.emit_to_all(kCallbackSuccess, std::move(payload));
  log::app()->info("Auth callback traité avec succès");
}

}  // namespace vorn
