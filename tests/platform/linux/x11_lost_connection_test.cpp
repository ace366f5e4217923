// Runs under tests/rig/with-xvfb: GTK opens the rig's display first, as the app does, so its own
// handler of lost connections (one that exits) is in place before any grab. The grabs go to a private
// Xvfb of this test, reached through a relay that lets the test stop the server in the middle of a grab.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include "platform/linux/x11_screen_grabber.h"

extern char** environ;

namespace vorn {
namespace {

std::string socket_path(int display) {
  return "/tmp/.X11-unix/X" + std::to_string(display);
}

// A private Xvfb; it picks a free display number itself and is killed and reaped at the end.
struct PrivateXvfb {
  pid_t pid = -1;
  int number = -1;

  PrivateXvfb() {
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "320x200x24", "-nolisten", "tcp", nullptr};
    posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    std::string text;
    char c = 0;
    while (read(ends[0], &c, 1) == 1 && c != '\n') text += c;  // the number, once the server listens
    close(ends[0]);
    if (!text.empty()) number = std::stoi(text);
  }
  ~PrivateXvfb() { kill_now(); }

  // Killed as a crash would end it: its socket and lock file stay behind until removed here.
  void kill_now() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
    unlink(socket_path(number).c_str());
    unlink(("/tmp/.X" + std::to_string(number) + "-lock").c_str());
  }
};

// Listens as display `number` and relays one client to `server`. Once the client asks for the
// monitors (the grab's first request of its own), its bytes are held and `grab_started` is set; from
// then on the client's connection ends as soon as the server's does.
class Relay {
 public:
  explicit Relay(int server) : server_(server) {
    for (number = 900; number < 1000; ++number) {
      lock_ = "/tmp/.X" + std::to_string(number) + "-lock";
      int fd = open(lock_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) continue;
      auto pid = std::to_string(getpid());
      (void)!write(fd, pid.data(), pid.size());
      close(fd);
      if (listen_on(socket_path(number))) break;
      unlink(lock_.c_str());
    }
    thread_ = std::thread([this] { run(); });
  }
  ~Relay() {
    shutdown(listener_, SHUT_RDWR);  // ends a wait for a client that never came
    thread_.join();
    close(listener_);
    unlink(socket_path(number).c_str());
    unlink(lock_.c_str());
  }

  int number = -1;
  std::promise<void> grab_started;

 private:
  bool listen_on(const std::string& path) {
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && listen(listener_, 1) == 0)
      return true;
    close(listener_);
    return false;
  }

  static int connect_to(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
      close(fd);
      return -1;
    }
    return fd;
  }

  void run() {
    int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    int server = connect_to(socket_path(server_));
    bool holding = false;
    std::array<char, 65536> buffer{};
    for (;;) {
      std::array<pollfd, 2> fds{{{holding ? -1 : client, POLLIN, 0}, {server, POLLIN, 0}}};
      if (poll(fds.data(), fds.size(), -1) < 0) break;
      if (fds[1].revents) {
        auto n = read(server, buffer.data(), buffer.size());
        if (n <= 0 || write(client, buffer.data(), static_cast<std::size_t>(n)) != n) break;
      }
      if (fds[0].revents) {
        auto n = read(client, buffer.data(), buffer.size());
        if (n <= 0) break;
        if (std::string_view(buffer.data(), static_cast<std::size_t>(n)).find("RANDR") != std::string_view::npos) {
          holding = true;
          grab_started.set_value();
        } else if (write(server, buffer.data(), static_cast<std::size_t>(n)) != n) {
          break;
        }
      }
    }
    close(client);
    close(server);
  }

  int server_;
  int listener_ = -1;
  std::string lock_;
  std::thread thread_;
};

struct X11LostConnectionTest : testing::Test {
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (run under tests/rig/with-xvfb)";
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    rig_display = std::getenv("DISPLAY");
  }
  void TearDown() override { setenv("DISPLAY", rig_display.c_str(), 1); }

  void grab_from(int display) { setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1); }

  std::string rig_display;
  X11ScreenGrabber grabber;
};

TEST_F(X11LostConnectionTest, AServerKilledDuringTheGrabGivesAnErrorAndTheNextGrabWorks) {
  PrivateXvfb xvfb;
  ASSERT_GT(xvfb.number, 0);
  Relay relay(xvfb.number);
  ASSERT_LT(relay.number, 1000);
  grab_from(relay.number);
  auto grab = std::async(std::launch::async, [this] { return grabber.grab_main_display(); });
  relay.grab_started.get_future().wait();
  xvfb.kill_now();
  EXPECT_EQ(grab.get(), fail(kScreenConnectionLost));

  PrivateXvfb next;
  grab_from(next.number);
  auto image = grabber.grab_main_display();
  ASSERT_TRUE(image) << image.error();
  EXPECT_EQ(image->width, 320u);
  // The toolkit's connection is untouched.
  EXPECT_TRUE(gdk_display_get_default());
  gdk_display_sync(gdk_display_get_default());
}

TEST_F(X11LostConnectionTest, AServerKilledBeforeTheGrabMeansNoScreen) {
  PrivateXvfb xvfb;
  ASSERT_GT(xvfb.number, 0);
  int number = xvfb.number;
  xvfb.kill_now();
  grab_from(number);
  EXPECT_EQ(grabber.grab_main_display(), fail(kNoScreen));
}

}  // namespace
}  // namespace vorn
