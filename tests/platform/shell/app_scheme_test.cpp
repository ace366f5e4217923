/*
 * Tests the handler for the app's own URL scheme. serve_asset maps a request URL onto a table of
 * brotli-compressed files, decodes the body and picks a content type from signature bytes or the
 * extension. Requests it cannot place get /index.html as a page. The file also checks
 * request_path's escape decoding and the content security policy built from a backend and a media
 * address. It checks as well that the browser tests keep an exact copy of the policy used when
 * both addresses are empty.
 */
#include "platform/shell/app_scheme.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/brotli_bytes.h"

namespace vorn {
namespace {

// A small bundle: every file's content is its own path, except the PNG, whose bytes carry the signature.
struct Bundle {
  // The .dat extension names no type, so the image/png expected for that file can only come from
  // these leading bytes.
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "rest";
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  std::vector<Asset> assets;

  Bundle() {
    for (std::string path : {"/assets/main.js", "/assets/main.css", "/docs.html", "/guide/index.html",
                             "/images/icon.svg", "/images/logo.dat", "/index.html", "/my file.txt"})
      files.emplace_back(path, brotli(path == "/images/logo.dat" ? png : path));
    // Pairs compare by path first and the paths are unique, so this orders by path; assets is
    // filled afterwards and so keeps that order.
    std::ranges::sort(files);  // the table is sorted by path
    for (const auto& [path, body] : files) assets.push_back({path, body});
  }
  AssetTable table() const { return AssetTable(assets); }
};

struct Case {
  const char* url;
  const char* served;
  const char* type;
};

TEST(AppScheme, ResolvesRequestsToFilesAndTypes) {
  Bundle bundle;
  auto table = bundle.table();
  // "/docs" is served from "/docs.html" and "/guide" from "/guide/index.html". The query, the
  // fragment and a trailing slash are dropped. Another scheme, host, port or user part, a missing
  // file or a broken escape such as %zz all fall back to /index.html.
  const Case cases[] = {
      {"vorn-app://localhost", "/index.html", "text/html"},
      {"vorn-app://localhost/", "/index.html", "text/html"},
      {"vorn-app://localhost/index.html#/listen", "/index.html", "text/html"},
      {"vorn-app://localhost/assets/main.js", "/assets/main.js", "text/javascript"},
      {"vorn-app://localhost/assets/main.js?v=2", "/assets/main.js", "text/javascript"},
      {"vorn-app://localhost/assets/main.css/", "/assets/main.css", "text/css"},
      {"vorn-app://localhost/docs", "/docs.html", "text/html"},
      {"vorn-app://localhost/guide", "/guide/index.html", "text/html"},
      {"vorn-app://localhost/my%20file.txt", "/my file.txt", "text/plain"},
      {"vorn-app://localhost/images/icon.svg", "/images/icon.svg", "image/svg+xml"},
      {"vorn-app://localhost/images/logo.dat", "/images/logo.dat", "image/png"},
      {"vorn-app://localhost/notes", "/index.html", "text/html"},
      {"vorn-app://localhost/assets/missing.js", "/index.html", "text/html"},
      {"vorn-app://localhost/a%zzb", "/index.html", "text/html"},
      {"https://example.com/assets/main.js", "/index.html", "text/html"},
      {"vorn-app://localhost.example/assets/main.js", "/index.html", "text/html"},
      {"vorn-app://localhost:8080/assets/main.js", "/index.html", "text/html"},
      {"vorn-app://localhost@example/assets/main.js", "/index.html", "text/html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto served = serve_asset(table, c.url);
    ASSERT_TRUE(served) << served.error();
    EXPECT_EQ(served->path, c.served);
    EXPECT_EQ(served->content_type, c.type);
    EXPECT_EQ(served->is_page, std::string_view(c.type) == "text/html");
  }
}

TEST(AppScheme, DecodesTheStoredBodyOnEveryRequest) {
  Bundle bundle;
  auto table = bundle.table();
  // Two requests for the same asset both return the full decoded body, so serving one leaves the
  // stored compressed bytes usable for the next.
  for (int i = 0; i < 2; ++i) {
    auto served = serve_asset(table, "vorn-app://localhost/images/logo.dat");
    ASSERT_TRUE(served);
    EXPECT_EQ(std::string(served->body.begin(), served->body.end()), bundle.png);
  }
}

TEST(AppScheme, RequestPathDecodesOnlyValidEscapes) {
  // %2F becomes "/" and %41 becomes "A", while the trailing "%4" lacks a second hex digit and
  // stays literal; a URL of another scheme yields an empty path.
  EXPECT_EQ(request_path("vorn-app://localhost/a%2Fb%41%4"), "/a/bA%4");
  EXPECT_EQ(request_path("vorn-app://localhost/x/?q=1#h"), "/x");
  EXPECT_EQ(request_path("file:///etc/passwd"), "");
}

TEST(AppScheme, PolicyAllowsNoFrameNoFormNoRemoteImageAndReachesOnlyTheBackendAndMediaOrigins) {
  struct PolicyCase {
    const char* url;
    const char* origins;  // what the policy lists after 'self' for that address
  };
  // Only an http or https address with a host, and with no user part, semicolon or line break,
  // adds its origin after 'self'. The origin keeps scheme, host and port and drops path, query and
  // fragment. Any other address adds nothing.
  const PolicyCase cases[] = {
      {"https://api.example.com", " https://api.example.com"},
      {"http://127.0.0.1:4567/v1/?x=1#y", " http://127.0.0.1:4567"},
      {"", ""},
      {"ftp://api.example.com", ""},
      {"https://", ""},
      {"https://a.example; script-src *", ""},
      {"https://a.example\r\nX: y", ""},
      {"https://user:pw@a.example/", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // Each address is tried once as the backend, which feeds connect-src, and once as the media
    // address, which feeds media-src, with a valid address in the other slot.
    auto backend = page_content_security_policy(c.url, "https://media.example/tour");
    EXPECT_NE(backend.find(fmt::format("connect-src 'self'{};", c.origins)), std::string::npos) << backend;
    EXPECT_NE(backend.find("media-src 'self' data: blob: https://media.example;"), std::string::npos) << backend;
    auto media = page_content_security_policy("https://api.example.com", c.url);
    EXPECT_NE(media.find(fmt::format("media-src 'self' data: blob:{};", c.origins)), std::string::npos) << media;
    // Whatever the addresses, these directives stay fixed.
    for (const auto& policy : {backend, media}) {
      EXPECT_NE(policy.find("img-src 'self' data: blob:;"), std::string::npos) << policy;
      EXPECT_NE(policy.find("frame-src 'none'; child-src 'none'; form-action 'none'; frame-ancestors 'none'"),
                std::string::npos);
      EXPECT_NE(policy.find("script-src 'self' 'wasm-unsafe-eval';"), std::string::npos);
    }
  }
}

// The page's browser tests serve it under a copy of the policy of a build without backend or media address.
TEST(AppScheme, ThePageTestsServeThePageUnderTheAppsPolicy) {
  std::ifstream in(VORN_SOURCE_DIR "/frontend/browser-tests/appPolicy.mjs");
  std::stringstream text;
  text << in.rdbuf();
  std::smatch copy;
  auto source = text.str();
  // Captures the double-quoted text assigned to APP_POLICY, so a change to the default policy
  // fails here until that file is changed too.
  ASSERT_TRUE(std::regex_search(source, copy, std::regex(R"re(APP_POLICY = "([^"]*)")re"))) << source;
  EXPECT_EQ(copy[1].str(), page_content_security_policy("", ""));
}

TEST(AppScheme, FailsWithoutAPageOrWithADamagedBody) {
  std::vector<std::uint8_t> junk{1, 2, 3, 4, 5};
  std::vector<Asset> no_page{{"/a.js", junk}};
  // Without /index.html there is nothing to fall back to, and the error names the path without its
  // leading slash.
  auto missing = serve_asset(AssetTable(no_page), "vorn-app://localhost/nothing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "asset not found: nothing");

  std::vector<Asset> damaged{{"/index.html", junk}};
  EXPECT_FALSE(serve_asset(AssetTable(damaged), "vorn-app://localhost/"));
  auto truncated = brotli("<!doctype html>");
  // Halving a valid stream checks that brotli_decode reports truncated input as a failure.
  truncated.resize(truncated.size() / 2);
  EXPECT_FALSE(brotli_decode(truncated));
}

TEST(AppScheme, SniffsBinaryTypesBeforeTheExtension) {
  using Bytes = std::vector<std::uint8_t>;
  auto bytes = [](std::string_view s) { return Bytes(s.begin(), s.end()); };
  const std::pair<Bytes, const char*> cases[] = {
      {bytes("\xff\xd8\xff\xe0xx"), "image/jpeg"},
      {bytes("GIF89a..."), "image/gif"},
      {bytes(std::string_view("RIFF\x10\0\0\0WEBPVP8 ", 16)), "image/webp"},
      {bytes("wOF2...."), "font/woff2"},
      {bytes("wOFF...."), "font/woff"},
      {bytes(std::string_view("\0\1\0\0xx", 6)), "font/ttf"},
      {bytes("ID3\x04..."), "audio/mpeg"},
      {bytes("\xff\xfb\x90\x64"), "audio/mpeg"},
      {bytes("plain words"), "application/octet-stream"},
  };
  // The .bin extension names no type, so each result comes from the leading bytes alone, and
  // unknown bytes give application/octet-stream.
  for (const auto& [body, type] : cases) EXPECT_EQ(content_type_for("/file.bin", body), type);
  // Without a signature the extension decides, matched whatever its letter case.
  EXPECT_EQ(content_type_for("/sounds/button.MP3", bytes("no signature")), "audio/mpeg");
}

}  // namespace
}  // namespace vorn
