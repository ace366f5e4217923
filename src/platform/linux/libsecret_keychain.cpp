#include "platform/linux/libsecret_keychain.h"

#include <libsecret/secret.h>

#include <memory>

namespace vorn {
namespace {

const SecretSchema* token_schema() {
  // Matching by attributes only, so that items written by other clients (secret-tool) are the same item.
  static const SecretSchema schema = {
      "com.vorn.app.SessionToken",
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  return &schema;
}

constexpr const char* kService = "vorn-app";
constexpr const char* kAccount = "session-token";
constexpr const char* kLabel = "Vorn session token";

struct ValueDeleter {
  void operator()(SecretValue* v) const { secret_value_unref(v); }
};
using ValuePtr = std::unique_ptr<SecretValue, ValueDeleter>;

// Owns the GError a call may fill.
struct ErrorOut {
  GError* raw = nullptr;
  ErrorOut() = default;
  ErrorOut(const ErrorOut&) = delete;
  ErrorOut& operator=(const ErrorOut&) = delete;
  ~ErrorOut() {
    if (raw) g_error_free(raw);
  }
};

class LibsecretKeychain final : public Keychain {
 public:
  Result<std::string> read_token() override {
    ErrorOut error;
    ValuePtr value(secret_password_lookup_binary_sync(token_schema(), nullptr, &error.raw, "service", kService,
                                                      "account", kAccount, nullptr));
    if (error.raw) return fail(error.raw->message);
    if (!value) return fail(kKeychainItemNotFound);
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    return std::string(bytes, length);
  }

  Status write_token(std::string_view token) override {
    ValuePtr value(
        secret_value_new(token.empty() ? "" : token.data(), static_cast<gssize>(token.size()), "text/plain"));
    ErrorOut error;
    secret_password_store_binary_sync(token_schema(), SECRET_COLLECTION_DEFAULT, kLabel, value.get(), nullptr,
                                      &error.raw, "service", kService, "account", kAccount, nullptr);
    if (error.raw) return fail(error.raw->message);
    return {};
  }

  Status delete_token() override {
    ErrorOut error;
    secret_password_clear_sync(token_schema(), nullptr, &error.raw, "service", kService, "account", kAccount, nullptr);
    if (error.raw) return fail(error.raw->message);
    return {};
  }
};

}  // namespace

std::shared_ptr<Keychain> make_libsecret_keychain() {
  return std::make_shared<LibsecretKeychain>();
}

}  // namespace vorn
