#pragma once
// Sign-in links among a launch's arguments ("vorn://auth?token=...", "vorn://auth?code=..."). In argv a
// token or one-time code is readable by every program of the user (/proc/PID/cmdline) for the life of
// the process, and a restart would hand it on again.
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Whether `arg` is a link of `scheme` whose query has a key naming a token or a code, in any case
// ("token", "access_token", "authToken", "code", "auth_code", ...).
bool is_sign_in_secret_link(std::string_view arg, std::string_view scheme);

// `args` without those links: what a restart passes on.
std::vector<std::string> without_sign_in_secret_links(std::vector<std::string> args, std::string_view scheme);

// Overwrites those links of argv in place with NUL bytes, once they have been read: each keeps its
// place as an empty argument.
void erase_sign_in_secret_links(int argc, char** argv, std::string_view scheme);

}  // namespace vorn
