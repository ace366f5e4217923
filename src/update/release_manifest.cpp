/*
 * Reads the release manifest's JSON into a ReleaseEntry for one platform and orders version
 * strings the semantic-versioning way. read_manifest parses without exceptions and requires a
 * parsable version and a platform object with a url and a base64 signature; size is optional but
 * must be unsigned. It decodes the signature to the .minisig text. compare_versions parses both
 * strings into a Version, compares the numeric core, then the prerelease identifiers.
 */
#include "update/release_manifest.h"

#include <fmt/format.h>
#include <sodium.h>

#include <charconv>
#include <tuple>
#include <vector>

#include "core/json.h"

namespace vorn {
namespace {

struct Version {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string_view> prerelease;
};

// Rejects empty text, leading zeros such as "07", signs and values past 64 bits; "0" alone is
// allowed.
std::optional<std::uint64_t> number(std::string_view text) {
  std::uint64_t value = 0;
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Empty parts are kept, so "1..2" gives "1", "", "2" and parse can reject them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// Example: "v1.2.3-rc.1+abc" drops the v and the build part, then yields 1, 2, 3 with prerelease
// "rc", "1". The prerelease views point into the given text, so a Version must not outlive it.
std::optional<Version> parse(std::string_view text) {
  if (text.starts_with('v')) text.remove_prefix(1);
  text = text.substr(0, text.find('+'));
  Version version;
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    version.prerelease = split(text.substr(dash + 1), '.');
    for (auto id : version.prerelease)
      if (id.empty()) return std::nullopt;
    text = text.substr(0, dash);
  }
  auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  auto major = number(core[0]), minor = number(core[1]), patch = number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

// Numeric identifiers rank below alphanumeric ones and compare as numbers.
std::strong_ordering compare_identifier(std::string_view a, std::string_view b) {
  // Example: "2" ranks below "10", and "9" below "alpha". "01" is not a number, so it compares as
  // text.
  auto na = number(a), nb = number(b);
  if (na && nb) return *na <=> *nb;
  if (na) return std::strong_ordering::less;
  if (nb) return std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

Result<std::string> text_member(const Json& object, const char* key, std::string_view where) {
  auto it = object.find(key);
  // A present but empty string counts as missing.
  if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
    return fail(fmt::format("the release manifest has no {} for {}", key, where));
  return it->get<std::string>();
}

}  // namespace

std::string_view release_platform() {
#if defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#else
#error "no release platform name for this architecture"
#endif
}

Result<ReleaseEntry> read_manifest(std::string_view body, std::string_view platform) {
  // The false argument turns parse errors into a discarded value instead of an exception.
  Json manifest = Json::parse(body, nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object()) return fail("the release manifest is not a JSON object");
  ReleaseEntry entry;
  entry.version = VORN_TRY(text_member(manifest, "version", "the release"));
  // The version must parse, but it is kept exactly as written, "v" prefix included.
  if (!parse(entry.version))
    return fail(fmt::format("the release manifest's version {} is not a version", entry.version));
  if (auto notes = manifest.find("notes"); notes != manifest.end() && notes->is_string())
    entry.notes = notes->get<std::string>();
  auto platforms = manifest.find("platforms");
  // contains is checked first because operator[] on this non-const object would insert a missing
  // key.
  if (platforms == manifest.end() || !platforms->is_object() || !platforms->contains(platform) ||
      !(*platforms)[std::string(platform)].is_object())
    return fail(fmt::format("the release manifest has no package for {}", platform));
  const Json& package = (*platforms)[std::string(platform)];
  entry.url = VORN_TRY(text_member(package, "url", platform));
  auto encoded = VORN_TRY(text_member(package, "signature", platform));
  // Decoded base64 is never longer than its text, so the encoded length is enough room.
  std::string signature(encoded.size(), '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(signature.data()), signature.size(), encoded.data(),
                        encoded.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    return fail(fmt::format("the release manifest's signature for {} is not base64", platform));
  signature.resize(length);
  entry.signature = std::move(signature);
  if (auto size = package.find("size"); size != package.end()) {
    // A negative or fractional size fails rather than being dropped.
    if (!size->is_number_unsigned())
      return fail(fmt::format("the release manifest's size for {} is not a byte count", platform));
    entry.size = size->get<std::uint64_t>();
  }
  return entry;
}

std::optional<std::strong_ordering> compare_versions(std::string_view a, std::string_view b) {
  auto va = parse(a), vb = parse(b);
  if (!va || !vb) return std::nullopt;
  if (auto c = std::tie(va->major, va->minor, va->patch) <=> std::tie(vb->major, vb->minor, vb->patch); c != 0)
    return c;
  // A release ranks above its own prereleases: "1.0.0" is greater than "1.0.0-rc.1".
  if (va->prerelease.empty() || vb->prerelease.empty())
    return vb->prerelease.size() == va->prerelease.size() ? std::strong_ordering::equal
           : va->prerelease.empty()                       ? std::strong_ordering::greater
                                                          : std::strong_ordering::less;
  for (std::size_t i = 0; i < std::min(va->prerelease.size(), vb->prerelease.size()); ++i)
    if (auto c = compare_identifier(va->prerelease[i], vb->prerelease[i]); c != 0) return c;
  // When the shared identifiers are equal, the longer list ranks higher: "1.0.0-alpha" is below
  // "1.0.0-alpha.1".
  return va->prerelease.size() <=> vb->prerelease.size();
}

}  // namespace vorn
