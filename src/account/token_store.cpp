/*
 * Answers the sign-in state from an environment override, a memory cache or the keychain, and
 * keeps the cache in step with keychain saves and deletes. answer_from_memory covers the cases
 * that need no keychain call. get_auth_state falls through to a blocking read and notes each
 * keychain outcome in keychain_reach, which answer_from_memory consults on later calls.
 * answer_auth_state funnels concurrent requests into one blocking lookup.
 */
#include "account/token_store.h"

#include <atomic>
#include <cstdlib>

#include "core/log.h"
#include "core/runtime.h"
#include "core/utf8.h"

namespace vorn {
namespace {

// Set once an empty keychain has been logged, cleared by any other answer: being signed out is logged
// once per change, not at every poll of the sign-in window. A process has the one keychain item.
std::atomic<bool> absence_logged = false;

std::optional<std::string> dev_token() {
  const char* value = std::getenv("VORN_DEV_AUTH_TOKEN");
  // An unset, empty or non-UTF-8 override counts as none, so the cache and then the keychain are
  // asked instead.
  if (!value || !*value || !utf8::is_valid(value)) return std::nullopt;
  return value;
}

std::optional<std::string> cached_token(AuthTokenCache& cache) {
  auto held = cache.lock();
  if (!held) return std::nullopt;
  return **held;
}

Json auth_state(const std::optional<std::string>& token, const std::optional<std::string>& keychain_error) {
  Json state = Json::object();
  state["isAuthenticated"] = token.has_value();
  state["token"] = token ? Json(*token) : Json(nullptr);
  if (keychain_error) state["keychainError"] = *keychain_error;
  return state;
}

// The answer when the keychain need not be asked: the override, the cache, or the store known to be
// out of reach.
std::optional<Json> answer_from_memory(AccountState& account) {
  auto token = dev_token();
  if (!token) token = cached_token(account.token_cache);
  if (token) return auth_state(token, std::nullopt);
  // With no token, a failure held by keychain_reach is answered as keychainError without reading
  // the keychain again.
  if (auto failure = account.keychain_reach.failure()) return auth_state(std::nullopt, failure);
  return std::nullopt;
}

void set_cache(AuthTokenCache& cache, std::optional<std::string> token) {
  if (auto held = cache.lock()) **held = std::move(token);
}

}  // namespace

Json get_auth_state(AccountState& account) {
  if (auto known = answer_from_memory(account)) return std::move(*known);
  auto bytes = account.keychain.read_token();
  account.keychain_reach.note(bytes ? Status{} : Status(fail(bytes.error())));
  // For a failed read this is its error text; for bytes read, their UTF-8 validation error. Only a
  // readable, valid token leaves it empty.
  std::optional<std::string> problem = bytes ? utf8::validation_error(*bytes) : bytes.error();
  bool absent = !bytes && bytes.error() == kKeychainItemNotFound;
  // Any outcome but a missing item re-arms the once-only info log below.
  if (!absent) absence_logged = false;
  if (!problem) return auth_state(std::move(*bytes), std::nullopt);
  if (!absent)
    log::app()->warn("Lecture du token depuis le trousseau échouée: {}", *problem);
  else if (!absence_logged.exchange(true))
    log::app()->info("Aucun token dans le trousseau: {}", *problem);
  // Only a failed read other than a missing item becomes keychainError; a missing item or invalid
  // bytes give a plain signed-out state.
  bool unreachable = !bytes && !absent;
  return auth_state(std::nullopt, unreachable ? problem : std::nullopt);
}

void answer_auth_state(Runtime& runtime, AccountState& account, CommandReply reply) {
  if (auto known = answer_from_memory(account)) return reply(std::move(*known));
  {
    std::lock_guard lock(account.lookups.mutex);
    account.lookups.waiting.push_back(std::move(reply));
    // A lookup is already under way and will answer this reply along with the others.
    if (account.lookups.waiting.size() > 1) return;
  }
  runtime.spawn_blocking([&account] {
    auto state = run_to_reply([&]() -> Result<Json> { return get_auth_state(account); });
    std::vector<CommandReply> waiting;
    {
      std::lock_guard lock(account.lookups.mutex);
      // Swapped out under the lock, so a reply queued after this point finds the list empty and
      // starts a new lookup rather than being lost; every waiter here gets the same state.
      waiting.swap(account.lookups.waiting);
    }
    for (auto& answer : waiting) answer(state);
  });
}

Status write_keychain_token(AccountState& account, const std::string& token) {
  auto written = account.keychain.write_token(token);
  account.keychain_reach.note(written);
  return written;
}

Status save_token(AccountState& account, const std::string& token) {
  auto written = write_keychain_token(account, token);
  set_cache(account.token_cache, token);
  return written;
}

Status delete_keychain_token(AccountState& account) {
  auto deleted = account.keychain.delete_token();
  account.keychain_reach.note(deleted);
  if (!deleted) return fail(fmt::format("Impossible d'effacer le token du trousseau: {}", deleted.error()));
  set_cache(account.token_cache, std::nullopt);
  return {};
}

}  // namespace vorn
