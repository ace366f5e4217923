#include "account/token_store.h"

#include <cstdlib>

#include "core/log.h"
#include "core/utf8.h"

namespace vorn {
namespace {

std::optional<std::string> dev_token() {
  const char* value = std::getenv("VORN_DEV_AUTH_TOKEN");
  if (!value || !*value || !utf8::is_valid(value)) return std::nullopt;
  return value;
}

std::optional<std::string> cached_token(AuthTokenCache& cache) {
  auto held = cache.lock();
  if (!held) return std::nullopt;
  return **held;
}

std::optional<std::string> keychain_token(Keychain& keychain) {
  auto bytes = keychain.read_token();
  std::optional<std::string> problem;
  if (!bytes) {
    problem = bytes.error();
  } else {
    problem = utf8::validation_error(*bytes);
  }
  if (!problem) return std::move(*bytes);
  log::app()->warn("Lecture du token depuis le trousseau échouée: {}", *problem);
  return std::nullopt;
}

void set_cache(AuthTokenCache& cache, std::optional<std::string> token) {
  if (auto held = cache.lock()) **held = std::move(token);
}

}  // namespace

Json get_auth_state(AccountState& account) {
  auto token = dev_token();
  if (!token) token = cached_token(account.token_cache);
  if (!token) token = keychain_token(account.keychain);
  Json state = Json::object();
  state["isAuthenticated"] = token.has_value();
  state["token"] = token ? Json(*token) : Json(nullptr);
  return state;
}

Status save_token(AccountState& account, const std::string& token) {
  auto written = account.keychain.write_token(token);
  set_cache(account.token_cache, token);
  return written;
}

Status delete_keychain_token(AccountState& account) {
  auto deleted = account.keychain.delete_token();
  if (!deleted) return fail(fmt::format("Impossible d'effacer le token du trousseau: {}", deleted.error()));
  set_cache(account.token_cache, std::nullopt);
  return {};
}

}  // namespace vorn
