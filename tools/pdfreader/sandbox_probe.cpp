// pdfreader_sandbox_probe: enters the PDF helper's sandbox, then tries one thing and prints what came
// of it: "done", or "refused" and the error's name. For the tests of the sandbox only.
//
//   pdfreader_sandbox_probe read PATH | write PATH | update PATH | create PATH | connect PORT | unix PATH
//                           | confined
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "sandbox.h"

namespace {

int report(bool done) {
  if (done)
    std::puts("done");
  else
    std::printf("refused %s\n", strerrorname_np(errno));
  return 0;
}

bool open_with(const char* path, int flags) {
  int fd = ::open(path, flags, 0600);
  if (fd < 0) return false;
  char byte;
  bool read_back = (flags & O_ACCMODE) != O_RDONLY || ::read(fd, &byte, 1) >= 0;
  ::close(fd);
  return read_back;
}

bool connect_to(int family, const sockaddr* address, socklen_t size) {
  int fd = ::socket(family, SOCK_STREAM, 0);
  if (fd < 0) return false;
  bool connected = ::connect(fd, address, size) == 0;
  ::close(fd);
  return connected;
}

// What the kernel says of this process: no new privileges, and a system-call filter.
bool confined() {
  int fd = ::open("/proc/self/status", O_RDONLY);
  if (fd < 0) return false;
  char status[8192];
  ssize_t n = ::read(fd, status, sizeof status - 1);
  ::close(fd);
  if (n <= 0) return false;
  status[n] = '\0';
  return std::strstr(status, "\nNoNewPrivs:\t1\n") && std::strstr(status, "\nSeccomp:\t2\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (!vorn::pdfreader::enter_sandbox()) return 3;
  std::string_view what = argv[1];
  const char* arg = argc > 2 ? argv[2] : "";
  if (what == "read") return report(open_with(arg, O_RDONLY));
  if (what == "write") return report(open_with(arg, O_WRONLY | O_CREAT | O_TRUNC));
  if (what == "update") return report(open_with(arg, O_RDWR));
  if (what == "create") return report(open_with(arg, O_RDONLY | O_CREAT));
  if (what == "connect") {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(std::atoi(arg)));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return report(connect_to(AF_INET, reinterpret_cast<sockaddr*>(&address), sizeof address));
  }
  if (what == "unix") {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, arg, sizeof address.sun_path - 1);
    return report(connect_to(AF_UNIX, reinterpret_cast<sockaddr*>(&address), sizeof address));
  }
  if (what == "confined") return report(confined());
  return 2;
}
