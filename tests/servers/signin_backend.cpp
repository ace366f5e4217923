// The backend of a browser sign-in, for end-to-end runs of the real app: answers the one-time code
// exchange with the token given on the command line and the session check with a user, writes its
// address as the first line of standard output and then one JSON line per request it received.
// Ends when its standard input closes, so it never outlives the test that started it.
// Usage: vorn_signin_backend <token>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>

#include "core/json.h"
#include "servers/test_backend.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <token>\n", argv[0]);
    return 2;
  }
  const std::string token = argv[1];
  std::mutex out;
  vorn::test::TestBackend backend;
  backend.set_handler([&](const vorn::test::RecordedRequest& request) {
    vorn::Json line = {{"method", request.method},
                       {"target", request.target},
                       {"authorization", request.header("Authorization").value_or("")},
                       {"body", request.body}};
    {
      std::lock_guard lock(out);
      std::cout << line.dump() << std::endl;
    }
    if (request.target == "/api/auth/electron/exchange")
      return vorn::test::Reply::json(vorn::Json{{"token", token}}.dump());
    if (request.target == "/api/auth/get-session") {
      if (request.header("Authorization") != "Bearer " + token) return vorn::test::Reply::json("{}", 401);
      return vorn::test::Reply::json(R"({"user":{"email":"e2e@example.com"}})");
    }
    return vorn::test::Reply::json("{}", 404);
  });
  std::cout << backend.url() << std::endl;
  for (std::string ignored; std::getline(std::cin, ignored);) {
  }
  return 0;
}
