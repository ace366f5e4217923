/*
 * Parses a base64-encoded minisign public key and a .minisig text, then checks them with
 * libsodium's Ed25519. verify reads the key, then reads the signature, and requires their key ids
 * to match. It checks the signature over the message or over its BLAKE2b hash, then checks the
 * global signature over the signature bytes and the trusted comment. Any parse or check failure
 * returns a descriptive failure; success returns the trusted comment.
 */
#include "update/minisign.h"

#include <sodium.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vorn::minisign {
namespace {

// Length of the key id that must match between key and signature.
constexpr std::size_t kKeyIdBytes = 8;
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

struct PublicKey {
  std::array<unsigned char, kKeyIdBytes> key_id;
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> key;
};

// prehashed is set for the "ED" algorithm tag, where the signature covers a BLAKE2b hash of the
// message instead of the message itself.
struct Signature {
  bool prehashed = false;
  std::array<unsigned char, kKeyIdBytes> key_id;
  std::array<unsigned char, crypto_sign_BYTES> signature;
  std::string trusted_comment;
  std::array<unsigned char, crypto_sign_BYTES> global_signature;
};

std::optional<std::vector<unsigned char>> from_base64(std::string_view text) {
  // The buffer has room for every full four-character group plus one partial group. end must reach
  // the end of the text, so trailing non-base64 characters fail.
  std::vector<unsigned char> bytes(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size())
    return std::nullopt;
  bytes.resize(length);
  return bytes;
}

// The lines of a text, without their line ends ("\n" or "\r\n").
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  // A final line end adds no empty line: "a\nb\n" gives two lines.
  while (!text.empty()) {
    auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

Result<PublicKey> read_public_key(std::string_view encoded) {
  auto file = from_base64(encoded);
  if (!file) return fail("the update public key is not valid base64");
  // The key text decodes to the whole public-key file. Its second line is itself base64 of "Ed",
  // the key id and the 32-byte key.
  auto lines = lines_of(std::string_view(reinterpret_cast<const char*>(file->data()), file->size()));
  if (lines.size() < 2) return fail("the update public key is not a minisign public key");
  auto raw = from_base64(lines[1]);
  if (!raw || raw->size() != 2 + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES || (*raw)[0] != 'E' || (*raw)[1] != 'd')
    return fail("the update public key is not a minisign Ed25519 key");
  PublicKey key;
  std::copy_n(raw->begin() + 2, kKeyIdBytes, key.key_id.begin());
  std::copy_n(raw->begin() + 2 + kKeyIdBytes, key.key.size(), key.key.begin());
  return key;
}

Result<Signature> read_signature(std::string_view text) {
  auto lines = lines_of(text);
  if (lines.size() < 4 || !lines[2].starts_with(kTrustedPrefix)) return fail("the update signature is malformed");
  auto raw = from_base64(lines[1]);
  if (!raw || raw->size() != 2 + kKeyIdBytes + crypto_sign_BYTES || (*raw)[0] != 'E')
    return fail("the update signature is malformed");
  Signature sig;
  if ((*raw)[1] == 'D')
    sig.prehashed = true;
  else if ((*raw)[1] != 'd')
    return fail("the update signature uses an unknown algorithm");
  std::copy_n(raw->begin() + 2, kKeyIdBytes, sig.key_id.begin());
  std::copy_n(raw->begin() + 2 + kKeyIdBytes, sig.signature.size(), sig.signature.begin());
  sig.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  auto global = from_base64(lines[3]);
  if (!global || global->size() != crypto_sign_BYTES) return fail("the update signature is malformed");
  std::copy(global->begin(), global->end(), sig.global_signature.begin());
  return sig;
}

}  // namespace

Result<std::string> verify(std::string_view public_key, std::string_view signature, std::string_view message) {
  if (sodium_init() < 0) return fail("the signature library cannot start");
  auto key = VORN_TRY(read_public_key(public_key));
  auto sig = VORN_TRY(read_signature(signature));
  // The ids are compared before any cryptography, so a key mismatch gets its own message.
  if (sig.key_id != key.key_id) return fail("the update is signed with another key than this build trusts");

  const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
  std::array<unsigned char, crypto_generichash_BYTES_MAX> hash;
  std::size_t signed_length = message.size();
  if (sig.prehashed) {
    // The message is hashed to crypto_generichash_BYTES_MAX (64) bytes, and the signature is then
    // checked over that hash.
    crypto_generichash(hash.data(), hash.size(), bytes, message.size(), nullptr, 0);
    bytes = hash.data();
    signed_length = hash.size();
  }
  if (crypto_sign_verify_detached(sig.signature.data(), bytes, signed_length, key.key.data()) != 0)
    return fail("the update's signature does not match its contents");

  // The global signature covers the 64 signature bytes followed by the trusted comment text, so an
  // altered comment fails here.
  std::vector<unsigned char> global(sig.signature.begin(), sig.signature.end());
  global.insert(global.end(), sig.trusted_comment.begin(), sig.trusted_comment.end());
  if (crypto_sign_verify_detached(sig.global_signature.data(), global.data(), global.size(), key.key.data()) != 0)
    return fail("the update's trusted comment does not match its signature");
  return sig.trusted_comment;
}

}  // namespace vorn::minisign
