#pragma once
// The parts of an address that may leave the app: what a mail link hands the mail client, and what a
// log line may show.
#include <string>
#include <string_view>

namespace vorn {

// A "mailto:" link cut to its addresses (no "?subject=", "attach=" or other fields, which an answer
// could have filled); every other address unchanged.
std::string without_mail_fields(std::string_view url);

// "scheme://host" of an address, or "scheme:" when it has no host (data:, mailto:, about:): never the
// user, password, path, query or data.
std::string scheme_and_host(std::string_view url);

}  // namespace vorn
