#include "account/token_store.h"

#include <cstdlib>

#include "core/app.h"
#include "core/log.h"
#include "core/utf8.h"
#include "platform/keychain.h"

namespace vorn {
namespace {

constexpr const char* kNoKeychain = "no keychain is available";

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

std::optional<std::string> keychain_token(App& app) {
  auto* keychain = app.state.get<Keychain>();
  auto bytes = keychain ? keychain->read_token() : fail(kNoKeychain);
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

Json get_auth_state(App& app) {
  auto token = dev_token();
  if (!token) token = cached_token(lookup_auth_token_cache(app));
  if (!token) token = keychain_token(app);
  Json state = Json::object();
  state["isAuthenticated"] = token.has_value();
  state["token"] = token ? Json(*token) : Json(nullptr);
  return state;
}

Status write_keychain_token(App& app, std::string_view token) {
  auto* keychain = app.state.get<Keychain>();
  if (!keychain) return fail(kNoKeychain);
  return keychain->write_token(token);
}

Status save_token(App& app, const std::string& token) {
  auto written = write_keychain_token(app, token);
  set_cache(lookup_auth_token_cache(app), token);
  return written;
}

Status delete_keychain_token(App& app, AuthTokenCache& cache) {
  auto* keychain = app.state.get<Keychain>();
  auto deleted = keychain ? keychain->delete_token() : fail(kNoKeychain);
  if (!deleted) return fail(fmt::format("Impossible d'effacer le token du trousseau: {}", deleted.error()));
  set_cache(cache, std::nullopt);
  return {};
}

}  // namespace vorn
