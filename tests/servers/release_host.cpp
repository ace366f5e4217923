// The update host of end-to-end runs of the real app: serves the files of one folder over HTTPS, with
// a certificate from the test CA. Writes {"url", "ca"} as the first line of standard output, then one
// JSON line {"target", "status"} per request it answered. Ends when its standard input closes, so it
// never outlives the test that started it.
// Usage: vorn_release_host <folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>

#include "core/json.h"
#include "servers/test_backend.h"
#include "servers/test_certificates.h"

namespace {

namespace fs = std::filesystem;
using vorn::test::RecordedRequest;
using vorn::test::Reply;

// The file a request names: one plain name inside the folder, nothing else.
Reply serve(const fs::path& folder, const RecordedRequest& request) {
  std::string name = request.target.substr(1);
  fs::path file = folder / name;
  if (request.method != "GET" || name.empty() || name.find('/') != std::string::npos || name.starts_with(".") ||
      !fs::is_regular_file(file))
    return Reply::json("{}", 404);
  std::ifstream in(file, std::ios::binary);
  std::ostringstream body;
  body << in.rdbuf();
  Reply reply;
  reply.headers = {{"Content-Type", name.ends_with(".json") ? "application/json" : "application/octet-stream"}};
  reply.body = body.str();
  return reply;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const fs::path folder = argv[1];
  const auto& certs = vorn::test::TestCertificates::shared();
  std::mutex out;
  vorn::test::TestBackend backend(
      vorn::test::ServerIdentity{certs.signed_by_ca.cert_file, certs.signed_by_ca.key_file});
  backend.set_handler([&](const RecordedRequest& request) {
    Reply reply = serve(folder, request);
    std::lock_guard lock(out);
    std::cout << vorn::Json{{"target", request.target}, {"status", reply.status}}.dump() << std::endl;
    return reply;
  });
  {
    std::lock_guard lock(out);
    std::cout << vorn::Json{{"url", backend.url()}, {"ca", certs.ca_file}}.dump() << std::endl;
  }
  for (std::string ignored; std::getline(std::cin, ignored);) {
  }
  return 0;
}
