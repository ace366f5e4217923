#pragma once
// The app's own URL scheme: every page is "vorn-app://localhost/index.html#/route", answered from the
// embedded asset table.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/asset_table.h"
#include "core/result.h"

namespace vorn {

inline constexpr std::string_view kAppScheme = "vorn-app";
inline constexpr std::string_view kAppOrigin = "vorn-app://localhost";

// The address of a page of the bundle with its route, e.g. app_page_url("#/listen").
std::string app_page_url(std::string_view hash = "");

struct ServedAsset {
  std::string path;  // the table path that answered, e.g. "/index.html"
  std::string content_type;
  std::vector<std::uint8_t> body;
  bool is_page = false;  // an HTML document: sent with the content security policy
};

// The table path a request URL names: query and fragment cut, one trailing "/" dropped, percent-decoded.
// Empty when the URL does not belong to the app's origin.
std::string request_path(std::string_view url);

// Answers one request: the path, else path + ".html", else path + "/index.html", else "/index.html".
[[nodiscard]] Result<ServedAsset> serve_asset(const AssetTable& table, std::string_view url);

// The content type of a served file: ".svg" by name, then by leading bytes, then by extension.
std::string content_type_for(std::string_view path, std::span<const std::uint8_t> body);

[[nodiscard]] Result<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> stream);

// The policy sent with every HTML document. Boot code lives in files, so no inline script is allowed; the
// page has no frames and no forms, and connects only to its own scheme and to the backend at
// `backend_url` (its origin). Images come only from the page itself and data: or blob: addresses, so no
// answer can make the page fetch a remote one; remote media only from the origin of `media_url`, the
// tutorial's videos.
std::string page_content_security_policy(std::string_view backend_url, std::string_view media_url);

}  // namespace vorn
