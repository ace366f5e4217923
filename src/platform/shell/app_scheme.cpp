/*
 * Serves the app's scheme from the embedded asset table, and builds the security policy its pages
 * carry. serve_asset turns a URL into a path with request_path, tries the path, its .html form and
 * its folder index, then falls back to index.html. It brotli-decodes the stored body and labels it
 * with content_type_for. page_content_security_policy adds at most one http(s) origin to
 * connect-src and one to media-src.
 */
#include "platform/shell/app_scheme.h"

#include <brotli/decode.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

#include "core/log.h"
#include "core/owned.h"
#include "core/percent_decode.h"
#include "platform/shell/bridge_request.h"

namespace vorn {

namespace {

// "scheme://host[:port]" of an http(s) URL, or nothing when the URL is not one or holds a character that
// could end a directive of the policy.
std::string_view http_origin_of(std::string_view url) {
  if (!url.starts_with("https://") && !url.starts_with("http://")) return {};
  // host_start is the index just after "://", e.g. 8 for an https URL.
  auto host_start = url.find("://") + 3;
  auto origin = url.substr(0, url.find_first_of("/?#", host_start));
  if (origin.size() == host_start) return {};
  // Only letters, digits, dot, hyphen, colon and brackets for IPv6 literals pass. Spaces,
  // semicolons, quotes, commas and '@' all refuse the URL.
  for (unsigned char c : origin.substr(host_start))
    if (!std::isalnum(c) && c != '.' && c != '-' && c != ':' && c != '[' && c != ']') return {};
  return origin;
}

}  // namespace

std::string page_content_security_policy(std::string_view backend_url, std::string_view media_url) {
  std::string connect = "'self'";
  if (auto origin = http_origin_of(backend_url); !origin.empty()) connect += fmt::format(" {}", origin);
  std::string media = "'self' data: blob:";
  if (auto origin = http_origin_of(media_url); !origin.empty()) media += fmt::format(" {}", origin);
  return fmt::format(
      "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
      "img-src 'self' data: blob:; font-src 'self' data:; media-src {}; "
      "connect-src {}; worker-src 'self' blob:; frame-src 'none'; child-src 'none'; form-action 'none'; "
      "frame-ancestors 'none'; object-src 'none'; base-uri 'self'",
      media, connect);
}

// hash is appended verbatim after index.html, so "#/settings" gives kAppOrigin +
// "/index.html#/settings".
std::string app_page_url(std::string_view hash) {
  return fmt::format("{}/index.html{}", kAppOrigin, hash);
}

namespace {

// A body shorter than offset plus the signature never matches. Bytes are compared one by one, with
// each signature char read as unsigned.
bool starts_with_bytes(std::span<const std::uint8_t> body, std::size_t offset, std::string_view magic) {
  return body.size() >= offset + magic.size() &&
         std::equal(magic.begin(), magic.end(), body.begin() + static_cast<std::ptrdiff_t>(offset),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// Signatures of binary files; text formats are left to the extension.
std::string_view sniffed_type(std::span<const std::uint8_t> b) {
  using namespace std::string_view_literals;
  // Checks run in order and the first match wins. The sv literals keep embedded NUL bytes, which a
  // plain C string would cut short.
  if (starts_with_bytes(b, 0, "\x89PNG\r\n\x1a\n"sv)) return "image/png";
  if (starts_with_bytes(b, 0, "\xff\xd8\xff"sv)) return "image/jpeg";
  if (starts_with_bytes(b, 0, "GIF87a"sv) || starts_with_bytes(b, 0, "GIF89a"sv)) return "image/gif";
  if (starts_with_bytes(b, 0, "RIFF"sv) && starts_with_bytes(b, 8, "WEBP"sv)) return "image/webp";
  if (starts_with_bytes(b, 0, "RIFF"sv) && starts_with_bytes(b, 8, "WAVE"sv)) return "audio/wav";
  if (starts_with_bytes(b, 0, "\x00\x00\x01\x00"sv)) return "image/x-icon";
  if (starts_with_bytes(b, 0, "wOFF"sv)) return "font/woff";
  if (starts_with_bytes(b, 0, "wOF2"sv)) return "font/woff2";
  if (starts_with_bytes(b, 0, "\x00\x01\x00\x00"sv)) return "font/ttf";
  if (starts_with_bytes(b, 0, "OTTO"sv)) return "font/otf";
  if (starts_with_bytes(b, 0, "ID3"sv)) return "audio/mpeg";
  // Any body whose first byte is 0xff and whose second byte has its top three bits set counts as
  // MPEG audio.
  if (b.size() >= 2 && b[0] == 0xff && (b[1] & 0xe0) == 0xe0) return "audio/mpeg";  // MPEG frame sync
  if (starts_with_bytes(b, 0, "OggS"sv)) return "audio/ogg";
  if (starts_with_bytes(b, 0, "fLaC"sv)) return "audio/flac";
  // The signature sits at offset 4, after the first box's size field.
  if (starts_with_bytes(b, 4, "ftyp"sv)) return "video/mp4";
  if (starts_with_bytes(b, 0, "\x1a\x45\xdf\xa3"sv)) return "video/webm";
  if (starts_with_bytes(b, 0, "%PDF-"sv)) return "application/pdf";
  if (starts_with_bytes(b, 0, "PK\x03\x04"sv)) return "application/zip";
  if (starts_with_bytes(b, 0, "\x1f\x8b"sv)) return "application/gzip";
  if (starts_with_bytes(b, 0, "\0asm"sv)) return "application/wasm";
  return {};
}

struct Extension {
  std::string_view ext;
  std::string_view type;
};

// The keys are lowercase and include the dot, matching what type_by_extension builds.
constexpr std::array kExtensionTypes{
    Extension{".html", "text/html"},        Extension{".htm", "text/html"},
    Extension{".js", "text/javascript"},    Extension{".mjs", "text/javascript"},
    Extension{".css", "text/css"},          Extension{".json", "application/json"},
    Extension{".map", "application/json"},  Extension{".webmanifest", "application/manifest+json"},
    Extension{".txt", "text/plain"},        Extension{".xml", "application/xml"},
    Extension{".wasm", "application/wasm"}, Extension{".png", "image/png"},
    Extension{".jpg", "image/jpeg"},        Extension{".jpeg", "image/jpeg"},
    Extension{".gif", "image/gif"},         Extension{".webp", "image/webp"},
    Extension{".ico", "image/x-icon"},      Extension{".woff", "font/woff"},
    Extension{".woff2", "font/woff2"},      Extension{".ttf", "font/ttf"},
    Extension{".otf", "font/otf"},          Extension{".mp3", "audio/mpeg"},
    Extension{".wav", "audio/wav"},         Extension{".ogg", "audio/ogg"},
    Extension{".mp4", "video/mp4"},         Extension{".webm", "video/webm"},
    Extension{".pdf", "application/pdf"},
};

// The extension runs from the last dot, and only when that dot comes after the last slash:
// "a.d/file" has none, and "x/App.JS" gives text/javascript.
std::string_view type_by_extension(std::string_view path) {
  auto slash = path.rfind('/');
  auto dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string ext(path.substr(dot));
  std::ranges::transform(ext, ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& e : kExtensionTypes)
    if (e.ext == ext) return e.type;
  return {};
}

}  // namespace

// Query and fragment are cut before the origin check. Another origin, the bare origin and the
// origin plus "/" all give an empty path. Decoding comes last, so "%3F" ends up in the path as
// '?'.
std::string request_path(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  if (!is_app_origin(url)) return {};
  url.remove_prefix(kAppOrigin.size());
  // "/docs/" is looked up as "/docs", which serve_asset also tries as "/docs.html" and
  // "/docs/index.html".
  if (url.ends_with('/')) url.remove_suffix(1);
  return percent_decode(url);
}

// SVG is matched by name first because it is text and no signature covers it; this check is
// case-sensitive, unlike the table. A signature beats the extension, so PNG data stored under a
// .jpg name is served as image/png.
std::string content_type_for(std::string_view path, std::span<const std::uint8_t> body) {
  if (path.ends_with(".svg")) return "image/svg+xml";
  if (auto sniffed = sniffed_type(body); !sniffed.empty()) return std::string(sniffed);
  if (auto by_name = type_by_extension(path); !by_name.empty()) return std::string(by_name);
  return "application/octet-stream";
}

Result<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> stream) {
  Owned<BrotliDecoderState, BrotliDecoderDestroyInstance> state(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!state) return fail("brotli: out of memory");
  std::vector<std::uint8_t> out;
  std::size_t avail_in = stream.size();
  const std::uint8_t* next_in = stream.data();
  std::array<std::uint8_t, 64 * 1024> chunk{};
  // Each pass decodes into a 64 KiB chunk and appends what was written, up to next_out.
  // NEEDS_MORE_OUTPUT means the chunk filled and another pass follows. All input is supplied at
  // once, so NEEDS_MORE_INPUT means the stream ended early.
  for (;;) {
    std::size_t avail_out = chunk.size();
    std::uint8_t* next_out = chunk.data();
    auto rc = BrotliDecoderDecompressStream(state.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
    out.insert(out.end(), chunk.data(), next_out);
    if (rc == BROTLI_DECODER_RESULT_SUCCESS) {
      // A complete stream followed by extra bytes is refused rather than silently cut.
      if (avail_in != 0) return fail("brotli: trailing bytes after the stream");
      return out;
    }
    if (rc == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
    if (rc == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) return fail("brotli: truncated stream");
    return fail(fmt::format("brotli: {}", BrotliDecoderErrorString(BrotliDecoderGetErrorCode(state.get()))));
  }
}

// An empty path, which includes the root and URLs of another origin, becomes index.html. For
// "docs" the candidates are tried in the order "/docs", "/docs.html", "/docs/index.html". Any
// unknown path is served index.html; only a table without index.html fails.
Result<ServedAsset> serve_asset(const AssetTable& table, std::string_view url) {
  std::string path = request_path(url);
  if (path.empty())
    path = "index.html";
  else if (path.front() == '/')
    path.erase(0, 1);

  const Asset* found = nullptr;
  for (const auto& candidate : {"/" + path, "/" + path + ".html", "/" + path + "/index.html"})
    if ((found = table.lookup(candidate))) break;
  if (!found) {
    log::app()->debug("Asset `{}` not found; fallback to index.html", path);
    found = table.lookup("/index.html");
  }
  if (!found) return fail(fmt::format("asset not found: {}", path));

  // Assets are stored compressed and decoded again on every request; a body that fails to decode
  // fails the request.
  auto body = brotli_decode(found->body);
  if (!body) return fail(fmt::format("asset {} is damaged: {}", found->path, body.error()));
  ServedAsset served;
  served.path = std::string(found->path);
  // The type comes from the path of the asset found, not the one requested, so "docs" served from
  // "/docs/index.html" is text/html.
  served.content_type = content_type_for(found->path, *body);
  served.body = std::move(*body);
  // is_page follows the content type, so an index.html fallback for a missing file counts as a
  // page too.
  served.is_page = served.content_type == "text/html";
  return served;
}

}  // namespace vorn
