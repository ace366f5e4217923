#include "servers/test_certificates.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>

namespace vorn::test {

namespace {

// Output is discarded; any nonzero exit aborts the program.
void run(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
    std::fprintf(stderr, "test certificates: command failed: %s\n", command.c_str());
    std::abort();
  }
}

// An EC P-256 key without passphrase, stored as <name>.key in dir.
std::string new_key_request(const std::filesystem::path& dir, const std::string& name, const std::string& subject) {
  return "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " +
         (dir / (name + ".key")).string() + " -subj '" + subject + "'";
}

TestCertificates make() {
  char pattern[] = "/tmp/vorn-test-certs-XXXXXX";
  // mkdtemp fills in the XXXXXX in place, so pattern then holds the created path.
  if (!mkdtemp(pattern)) std::abort();
  TestCertificates certs;
  certs.dir = pattern;
  auto at = [&](const std::string& name) { return (certs.dir / name).string(); };
  {
    // The scope closes the extension file before openssl reads it.
    std::ofstream ext(at("server.ext"));
    ext << "subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
  }
  run(new_key_request(certs.dir, "ca", "/CN=Vorn Test CA") + " -x509 -days 2 -out " + at("ca.pem"));
  run(new_key_request(certs.dir, "server", "/CN=localhost") + " -out " + at("server.csr"));
  run("openssl x509 -req -in " + at("server.csr") + " -CA " + at("ca.pem") + " -CAkey " + at("ca.key") +
      " -CAcreateserial -days 2 -extfile " + at("server.ext") + " -out " + at("server.pem"));
  // Carries the same names as the server certificate, so a client can reject it only for its
  // issuer, not for its name.
  run(new_key_request(certs.dir, "stranger", "/CN=localhost") + " -x509 -days 2 -addext " +
      "'subjectAltName=DNS:localhost,IP:127.0.0.1' -out " + at("stranger.pem"));
  certs.ca_file = at("ca.pem");
  certs.signed_by_ca = {at("server.pem"), at("server.key")};
  certs.untrusted = {at("stranger.pem"), at("stranger.key")};
  return certs;
}

}  // namespace

const TestCertificates& TestCertificates::shared() {
  static const TestCertificates certs = make();
  return certs;
}

// exchange leaves the moved-from dir empty, so its destructor deletes nothing.
TestCertificates::TestCertificates(TestCertificates&& other) noexcept
    : dir(std::exchange(other.dir, {})),
      ca_file(std::move(other.ca_file)),
      signed_by_ca(std::move(other.signed_by_ca)),
      untrusted(std::move(other.untrusted)) {}

TestCertificates::~TestCertificates() {
  std::error_code ignored;
  // Removal errors are ignored.
  if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
}

}  // namespace vorn::test
