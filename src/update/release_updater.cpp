/*
 * Implements the updater over HTTPS. check fetches the manifest and offers a newer version,
 * download streams the package under a byte limit, verify checks its minisign signature and
 * trusted comment, and install hands it to the configured tree swap. Each step reads the same
 * UpdaterSettings. build_updater_source assembles those settings from build constants, optional
 * test environment variables and the install tree.
 */
#include "update/release_updater.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>

#include "account/http/request_headers.h"
#include "config/build_settings.h"
#include "net/http_client.h"
#include "update/minisign.h"
#include "update/release_manifest.h"

namespace vorn {
namespace {

constexpr std::size_t kMaxManifestBytes = 1u << 20;

Status require_https(std::string_view url, std::string_view what) {
  if (!url.starts_with("https://")) return fail(fmt::format("the {} address is not an https address: {}", what, url));
  return {};
}

// A missing, empty or non-numeric Content-Length gives none, so progress is reported without a
// total.
std::optional<std::uint64_t> content_length(const http::ResponseHead& head) {
  auto value = head.header("Content-Length");
  if (!value || value->empty()) return std::nullopt;
  std::uint64_t length = 0;
  auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), length);
  if (error != std::errc() || end != value->data() + value->size()) return std::nullopt;
  return length;
}

std::string env_or(const char* name, std::string_view fallback, bool automation) {
  // The environment is read only in automation mode; an unset or empty variable falls back.
  const char* value = automation ? std::getenv(name) : nullptr;
  return value && *value ? std::string(value) : std::string(fallback);
}

}  // namespace

Result<std::optional<UpdateOffer>> ReleaseUpdater::check() {
  // Only https addresses are requested, and this check runs before any request is built.
  VORN_TRY_VOID(require_https(settings_.endpoint, "update manifest"));
  http::Request request;
  request.url = settings_.endpoint;
  request.headers = {http::app_client()};
  request.ca_file = settings_.ca_file;
  request.timeout = settings_.manifest_timeout;
  request.max_body_bytes = kMaxManifestBytes;
  auto response = VORN_TRY(http::send(request));
  if (!http::is_success(response.status))
    return fail(fmt::format("the release manifest request failed with status: {}", http::status_text(response.status)));
  auto entry = VORN_TRY(read_manifest(response.body, release_platform()));
  auto order = compare_versions(entry.version, settings_.current_version);
  if (!order) return fail(fmt::format("cannot compare version {} with {}", entry.version, settings_.current_version));
  // The same or an older version means no offer, not a failure.
  if (*order != std::strong_ordering::greater) return std::optional<UpdateOffer>{};
  return UpdateOffer{entry.version, settings_.current_version, entry.notes, entry.url, entry.signature, entry.size};
}

Result<std::filesystem::path> ReleaseUpdater::tree() const {
  if (!settings_.install_tree)
    return fail("this copy of Vorn was not installed from a release package, so an update cannot replace it");
  return *settings_.install_tree;
}

Result<std::string> ReleaseUpdater::download(const UpdateOffer& offer, const ChunkObserver& on_chunk) {
  // Said before anything is downloaded.
  VORN_TRY_VOID(tree());
  VORN_TRY_VOID(require_https(offer.url, "update package"));
  // Example: a manifest size of 10,000,000 bytes lowers the limit to that; without a size, the 512
  // MiB setting applies.
  std::uint64_t limit = std::min(settings_.max_package_bytes, offer.size.value_or(settings_.max_package_bytes));
  http::Request request;
  request.url = offer.url;
  request.headers = {http::app_client()};
  request.ca_file = settings_.ca_file;
  request.timeout = settings_.download_timeout;
  request.max_body_bytes = std::numeric_limits<std::size_t>::max();  // `limit` below, with its own text
  std::string package;
  std::optional<std::string> refused;
  // Records the refusal text and returns false from the chunk callback; the text is reported after
  // send_streamed returns.
  auto refuse = [&](std::string text) {
    refused = std::move(text);
    return false;
  };
  auto too_large = [&] { return fmt::format("the update package is larger than the {} bytes allowed", limit); };
  auto head = VORN_TRY(http::send_streamed(request, [&](const http::ResponseHead& head, std::string_view chunk) {
    if (!http::is_success(head.status))
      return refuse(fmt::format("Download request failed with status: {}", http::status_text(head.status)));
    auto total = content_length(head);
    // The running total is checked as well as Content-Length, since the header may be absent or
    // understate the body.
    if ((total && *total > limit) || package.size() + chunk.size() > limit) return refuse(too_large());
    package.append(chunk);
    on_chunk(chunk.size(), total);
    return true;
  }));
  // A refusal's own text takes precedence over the status check below.
  if (refused) return fail(*refused);
  // The head's status is checked here too, so a failing response fails even if the callback did
  // not refuse it.
  if (!http::is_success(head.status))
    return fail(fmt::format("Download request failed with status: {}", http::status_text(head.status)));
  return package;
}

// The manifest is not signed: only the trusted comment, which scripts/package writes and the key
// vouches for, says which version and platform a package is.
Status ReleaseUpdater::verify(const UpdateOffer& offer, std::string_view package) {
  auto comment = VORN_TRY(minisign::verify(settings_.public_key, offer.signature, package));
  // Example: offer 1.2.0 on x86_64 expects the comment "vorn 1.2.0 linux-x86_64"; a package signed
  // for another version or platform fails.
  auto expected = fmt::format("vorn {} {}", offer.version, release_platform());
  if (comment != expected)
    return fail(fmt::format("the update package is signed as \"{}\" where \"{}\" was offered", comment, expected));
  return {};
}

Result<std::filesystem::path> ReleaseUpdater::install(const UpdateOffer& offer, std::string_view package) {
  // Fails without a release install tree before anything is swapped.
  auto tree = VORN_TRY(this->tree());
  return settings_.swap_tree(package, tree, offer.version, settings_.running_executable);
}

UpdaterSource build_updater_source(bool automation, std::optional<std::filesystem::path> install_tree,
                                   TreeSwap swap_tree) {
  UpdaterSettings settings;
  settings.endpoint = env_or("VORN_TEST_UPDATE_URL", kUpdateEndpoint, automation);
  settings.public_key = env_or("VORN_TEST_UPDATE_PUBKEY", kUpdatePubkey, automation);
  // A CA file is set only when the variable gives a non-empty path; otherwise the system's trust
  // applies.
  if (auto ca = env_or("VORN_TEST_CA_FILE", "", automation); !ca.empty()) settings.ca_file = ca;
  settings.current_version = std::string(kAppVersion);
  settings.install_tree = std::move(install_tree);
  settings.swap_tree = std::move(swap_tree);
  // The lambda keeps its own copy of the settings. The check for an empty endpoint or key runs on
  // each call, and each success makes a new ReleaseUpdater.
  return [settings]() -> Result<std::unique_ptr<Updater>> {
    if (settings.endpoint.empty() || settings.public_key.empty())
      return fail("Updates are off: this build has no update address or signing key");
    return std::make_unique<ReleaseUpdater>(settings);
  };
}

}  // namespace vorn
