#pragma once
// Certificates made at test time with the openssl tool: a test CA and a "localhost" server certificate
// signed by it, plus a self-signed "localhost" certificate that no test trusts.
#include <filesystem>
#include <string>

namespace vorn::test {

struct CertificatePair {
  std::string cert_file;
  std::string key_file;
};

struct TestCertificates {
  std::filesystem::path dir;  // removed with the object
  std::string ca_file;        // the CA to trust
  CertificatePair signed_by_ca;
  CertificatePair untrusted;

  // Aborts the test program when openssl fails: no test can run without them.
  static const TestCertificates& shared();
  TestCertificates() = default;
  TestCertificates(TestCertificates&& other) noexcept;
  TestCertificates& operator=(TestCertificates&&) = delete;
  ~TestCertificates();
};

}  // namespace vorn::test
