#pragma once
// The parts of an address that may leave the app: what a mail link hands the mail client, and what a
// log line may show.
#include <string>
#include <string_view>

namespace vorn {

// A "mailto:" link keeping only the fields that make a plain mail: "to", "cc", "bcc", "subject" and
// "body" (any case, as written). Every other field ("attach", "attachment", ...) could make the mail
// client add a file of the user's, so it is dropped, as is the fragment; every other address unchanged.
std::string with_plain_mail_fields(std::string_view url);

// "scheme://host" of an address, or "scheme:" when it has no host (data:, mailto:, about:): never the
// user, password, path, query or data.
std::string scheme_and_host(std::string_view url);

}  // namespace vorn
