#pragma once
// Checks a minisign signature with libsodium: the key id, the Ed25519 signature over the file (or over
// its BLAKE2b-512 hash, minisign's default), and the global signature over the trusted comment.
#include <string>
#include <string_view>

#include "core/result.h"

namespace vorn::minisign {

// `public_key`: the base64 text of a two-line minisign public-key file. `signature`: the text of a
// .minisig file. Returns the trusted comment, which the key vouches for once this succeeds; fails with
// a text saying what did not match.
[[nodiscard]] Result<std::string> verify(std::string_view public_key, std::string_view signature,
                                         std::string_view message);

}  // namespace vorn::minisign
