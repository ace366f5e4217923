#pragma once
// The update host for tests: an HTTPS test backend (certificate from the test CA) serving
// "/latest.json" and release packages made here with tar and signed with minisign, under keys made at
// test time.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "servers/test_backend.h"
#include "servers/test_certificates.h"

namespace vorn::test {

struct SigningKey {
  std::filesystem::path secret_file;
  std::filesystem::path public_file;
  std::string config_text;  // base64 of the public-key file, as the build setting holds it
};

struct ReleaseFiles {
  std::string package;    // the .tar.gz bytes
  std::string signature;  // the .minisig text
};

class ReleaseServer {
 public:
  ReleaseServer();
  ReleaseServer(const ReleaseServer&) = delete;
  ReleaseServer& operator=(const ReleaseServer&) = delete;

  // A new minisign key pair (no password).
  SigningKey make_key(const std::string& name);
  // A package whose tree's executable prints `version`; `extra` adds files (path inside the package
  // -> contents); `rename` is a tar --transform expression applied to the member names.
  std::string make_package(const std::string& version, const std::map<std::string, std::string>& extra = {},
                           const std::string& rename = "");
  // Signs with minisign under the trusted comment `comment`, prehashed (its default) or as a legacy
  // Ed25519 signature.
  std::string sign(const SigningKey& key, const std::string& package, const std::string& comment, bool legacy = false);

  // Publishes the manifest for this platform and serves the package at "/vorn-<version>.tar.gz".
  // `size` adds the manifest's byte count; `chunked` sends the package without a Content-Length.
  void publish(const std::string& version, const std::optional<std::string>& notes, const ReleaseFiles& files,
               std::optional<std::uint64_t> size = std::nullopt, bool chunked = false);
  void answer_package_with(int status);

  std::string manifest_url() const { return backend_.url() + "/latest.json"; }
  const std::string& ca_file() const { return certs_.ca_file; }
  const TestBackend& backend() const { return backend_; }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  const TestCertificates& certs_;
  std::filesystem::path dir_;
  TestBackend backend_;
  std::mutex mutex_;  // what the server thread reads from the fields below
  std::string manifest_;
  std::string package_path_;
  ReleaseFiles files_;
  bool chunked_ = false;
  int package_status_ = 200;
  int made_ = 0;
};

// The manifest's name for this platform, and the trusted comment that scripts/package signs a release with.
std::string platform_name();
std::string release_comment(const std::string& version, const std::string& platform = platform_name());

// Runs a shell command line, aborting the test program when it fails; returns its standard output.
std::string run_tool(const std::string& command);
std::string quote_arg(const std::string& text);

}  // namespace vorn::test
