/*
 * Builds the three sign-in requests against the current backend origin and sends each through
 * json_exchange. Because the replies vary in shape, find_path walks the nested keys without
 * throwing to dig out the wanted value.
 */
#include "account/backend_auth.h"

#include <fmt/format.h>

#include <initializer_list>

#include "account/http/api_base_url.h"
#include "account/http/request_headers.h"
#include "net/http_client.h"

namespace vorn {
namespace {

// The value at a path of object keys, or nullptr when a step is missing or not an object.
const Json* find_path(const Json& value, std::initializer_list<const char*> keys) {
  const Json* at = &value;
  for (const char* key : keys) {
    if (!at->is_object()) return nullptr;
    auto it = at->find(key);
    if (it == at->end()) return nullptr;
    at = &*it;
  }
  return at;
}

// Sends and reads the reply as JSON; a status outside 2xx fails with "<what> failed: <status>".
Result<Json> json_exchange(const http::Request& request, std::string_view what) {
  auto response = VORN_TRY(http::send(request));
  // Errors from send itself pass through unchanged via VORN_TRY; only a received status outside
  // 2xx gets the labelled text.
  if (!http::is_success(response.status))
    return fail(fmt::format("{} failed: {}", what, http::status_text(response.status)));
  return http::decode_json(response.body);
}

}  // namespace

Result<std::string> exchange_auth_code(const std::string& code, const std::optional<std::string>& source) {
  Json body = Json::object();
  body["code"] = code;
  // Without a source in the link, the backend is told "web".
  body["source"] = source.value_or("web");
  http::Request request{http::Method::post,
                        api_base_url() + "/api/auth/electron/exchange",
                        {http::json_content_type(), http::app_client()},
                        body.dump()};
  auto reply = VORN_TRY(json_exchange(request, "Code exchange"));
  // The first name present decides; an empty token is no token.
  for (auto keys : {std::initializer_list<const char*>{"token"},
                    {"access_token"},
                    {"sessionToken"},
                    {"session_token"},
                    {"authToken"},
                    {"session", "token"}}) {
    const Json* found = find_path(reply, keys);
    if (!found) continue;
    if (found->is_string() && !found->get_ref<const std::string&>().empty()) return found->get<std::string>();
    // A key that is present but holds a non-string or empty value ends the search. For {"token":
    // "", "access_token": "abc"} the exchange fails, and the later names are never tried.
    break;
  }
  return fail("Code exchange succeeded but no token was returned");
}

Result<Json> validate_token(const std::string& token) {
  http::Request request{http::Method::get,
                        api_base_url() + "/api/auth/get-session",
                        {http::bearer(token), http::json_content_type(), http::app_client()}};
  auto reply = VORN_TRY(json_exchange(request, "Token validation"));
  // Tried in order: top-level "user", then data.user, then session.user; with none of them, the
  // whole reply is returned as the user.
  if (reply.is_object() && reply.contains("user")) return reply["user"];
  if (const Json* user = find_path(reply, {"data", "user"})) return *user;
  if (const Json* user = find_path(reply, {"session", "user"})) return *user;
  return reply;
}

Result<std::string> refresh_token(const std::string& token) {
  std::string base = api_base_url();
  std::string trimmed = base.substr(0, base.find_last_not_of('/') + 1);
  Json body = Json::object();
  body["token"] = token;
  http::Request request{
      http::Method::post,
      base + "/api/auth/electron/refresh",
      {http::json_content_type(), http::app_client(), {"Origin", trimmed}, {"Referer", trimmed + "/"}},
      body.dump()};
  auto reply = VORN_TRY(json_exchange(request, "Token refresh"));
  // session.token wins over a top-level token; a found value that is not a string fails instead of
  // falling back.
  const Json* found = find_path(reply, {"session", "token"});
  if (!found) found = find_path(reply, {"token"});
  if (found && found->is_string()) return found->get<std::string>();
  return fail("No token in refresh response");
}

}  // namespace vorn
