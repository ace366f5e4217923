/*
 * Reads, writes and deletes one session token in the Secret Service through libsecret's blocking
 * calls. All three address the item by the same schema and the same two attribute values, so they
 * always act on one item. Any GError comes back as a failure carrying its message text.
 */
#include "platform/linux/libsecret_keychain.h"

#include <libsecret/secret.h>

#include <memory>

#include "platform/linux/gobject_ptr.h"

namespace vorn {
namespace {

// The attribute list ends with a null name; the trailing nulls fill the reserved fields.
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

using ValuePtr = Owned<SecretValue, secret_value_unref>;
using gtk::GErrorOut;
using gtk::GErrorPtr;

class LibsecretKeychain final : public Keychain {
 public:
  Result<std::string> read_token() override {
    GErrorPtr error;
    ValuePtr value(secret_password_lookup_binary_sync(token_schema(), nullptr, GErrorOut(error), "service", kService,
                                                      "account", kAccount, nullptr));
    if (error) return fail(error->message);
    // No error but no value means no item matched the attributes.
    if (!value) return fail(kKeychainItemNotFound);
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    // Built from pointer and length, so the bytes need no terminator and may hold any value.
    return std::string(bytes, length);
  }

  Status write_token(std::string_view token) override {
    // An empty view may have a null data pointer, so "" is passed with size zero.
    ValuePtr value(
        secret_value_new(token.empty() ? "" : token.data(), static_cast<gssize>(token.size()), "text/plain"));
    GErrorPtr error;
    // Stored in the default collection; an item with the same attributes is replaced rather than
    // added beside it.
    secret_password_store_binary_sync(token_schema(), SECRET_COLLECTION_DEFAULT, kLabel, value.get(), nullptr,
                                      GErrorOut(error), "service", kService, "account", kAccount, nullptr);
    if (error) return fail(error->message);
    return {};
  }

  Status delete_token() override {
    GErrorPtr error;
    secret_password_clear_sync(token_schema(), nullptr, GErrorOut(error), "service", kService, "account", kAccount,
                               nullptr);
    // When nothing matched, no error is set, so deleting a missing token succeeds.
    if (error) return fail(error->message);
    return {};
  }
};

}  // namespace

std::shared_ptr<Keychain> make_libsecret_keychain() {
  return std::make_shared<LibsecretKeychain>();
}

}  // namespace vorn
