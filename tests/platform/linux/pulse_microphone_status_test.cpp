/*
 * Tests how the microphone probe reads a PulseAudio server: directly through has_usable_input()
 * and through the get_microphone_status command the dispatcher answers. PrivateSoundServer starts
 * a throwaway pulseaudio from a script written into its temp folder, and each test points the
 * probe at it by setting PULSE_SERVER, which the fixture clears afterwards. The answers expected
 * are "granted" when the server has a real input source as its default, and "restricted" when
 * there is no server or no such source. The last test freezes the server to check that the command
 * call returns at once and other commands still answer while the probe waits.
 */
#include "platform/linux/pulse_microphone_status.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <future>
#include <thread>

#include "core/dispatcher.h"
#include "fakes/inline_main_thread.h"
#include "fakes/recording_events.h"
#include "fakes/test_app.h"
#include "lib/command_table.h"
#include "lib/permission_commands.h"
#include "lib/temp_folder.h"
#include "platform/program_launch.h"

extern char** environ;

namespace vorn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// True only when something listens on the path; a regular file there, or no file at all, makes
// connect fail.
bool accepts_connections(const fs::path& socket_path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// A private PulseAudio server with the given modules, listening on a socket in its own temp folder
// ("{folder}" in the modules stands for that folder).
class PrivateSoundServer {
 public:
  // The 8 is the length of "{folder}". Each search starts again from the beginning, so every
  // placeholder is replaced. The native protocol module comes first, with anonymous auth, so that
  // a client needs no cookie. Without a pulseaudio program, pid_ stays -1, ready() is false and
  // the tests skip.
  explicit PrivateSoundServer(std::string modules) {
    for (auto at = modules.find("{folder}"); at != std::string::npos; at = modules.find("{folder}"))
      modules.replace(at, 8, folder_.path().string());
    std::ofstream(folder_.path() / "default.pa")
        << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << socket().string() << "\n"
        << modules;
    auto program = find_program("pulseaudio");
    if (!program) return;
    // -n skips the system default script, so only ours loads; --exit-idle-time=-1 keeps the server
    // up between clients.
    std::vector<std::string> args{"pulseaudio",
                                  "-n",
                                  "-F",
                                  (folder_.path() / "default.pa").string(),
                                  "--daemonize=no",
                                  "--exit-idle-time=-1",
                                  "--use-pid-file=no",
                                  "--disallow-exit",
                                  "--log-target=stderr",
                                  "--log-level=error"};
    // HOME and XDG_RUNTIME_DIR inside the temp folder, so the server keeps its runtime files
    // there.
    std::vector<std::string> env_text{"HOME=" + folder_.path().string(), "XDG_RUNTIME_DIR=" + folder_.path().string(),
                                      "PATH=/usr/bin:/bin"};
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env_text) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    if (::posix_spawn(&pid_, program->c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    // Polls every 20 ms for up to 10 s and returns as soon as the socket accepts. On a timeout
    // pid_ stays set, and ready() checks the socket again.
    for (auto end = std::chrono::steady_clock::now() + 10s; pid_ > 0 && std::chrono::steady_clock::now() < end;) {
      if (accepts_connections(socket())) return;
      std::this_thread::sleep_for(20ms);
    }
  }
  // Killed outright and reaped, so that no zombie outlives the test.
  ~PrivateSoundServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  bool ready() const { return pid_ > 0 && accepts_connections(socket()); }
  std::string address() const { return "unix:" + socket().string(); }
  fs::path socket() const { return folder_.path() / "native"; }
  pid_t pid() const { return pid_; }
  fs::path folder() const { return folder_.path(); }

 private:
  TempFolder folder_;
  pid_t pid_ = -1;
};

struct PulseMicrophoneTest : testing::Test, TestApp {
  PulseMicrophoneTest() : TestApp(1, 1) { register_permission_commands(dispatcher, microphone); }
  PulseMicrophoneStatus microphone;
  // PULSE_SERVER is process-wide: left set, it would point later tests at a server that is gone.
  ~PulseMicrophoneTest() override { ::unsetenv("PULSE_SERVER"); }
  // Blocks until the command's callback fills the promise, then takes the answer as a string.
  std::string status_word() {
    std::promise<Result<Json>> answer;
    dispatcher.invoke({"get_microphone_status"}, [&](Result<Json> r) { answer.set_value(std::move(r)); });
    return answer.get_future().get().value().get<std::string>();
  }
};

TEST_F(PulseMicrophoneTest, NoServerMeansTheMicrophoneCannotBeUsed) {
  TempFolder nothing;
  // Two addresses with no server behind them: a plain file where the socket would be, and a path
  // that does not exist.
  std::ofstream(nothing.path() / "native") << "not a socket";
  for (auto address : {"unix:" + (nothing.path() / "native").string(), "unix:" + (nothing.path() / "gone").string()}) {
    ::setenv("PULSE_SERVER", address.c_str(), 1);
    EXPECT_FALSE(PulseMicrophoneStatus().has_usable_input()) << address;
    EXPECT_EQ(status_word(), "restricted") << address;
  }
}

TEST_F(PulseMicrophoneTest, AServerWithADefaultSourceGrantsTheMicrophone) {
  // A pipe source made the default gives the server a real input; the null sink gives it speakers
  // as well.
  PrivateSoundServer server(
      "load-module module-null-sink sink_name=out\n"
      "load-module module-pipe-source source_name=mic file={folder}/mic.fifo format=s16le rate=24000 "
      "channels=1\nset-default-source mic\n");
  if (!server.ready()) GTEST_SKIP() << "pulseaudio could not be started here";
  ::setenv("PULSE_SERVER", server.address().c_str(), 1);
  EXPECT_TRUE(PulseMicrophoneStatus().has_usable_input());
  EXPECT_EQ(status_word(), "granted");
}

TEST_F(PulseMicrophoneTest, AServerWithoutAnInputSourceDoesNotGrantTheMicrophone) {
  // Nothing at all, or only speakers, whose monitor the server then takes as its default source.
  for (const char* config : {"", "load-module module-null-sink sink_name=out\n"}) {
    // A fresh server for each config; the test skips at the first one that cannot start.
    PrivateSoundServer server(config);
    if (!server.ready()) GTEST_SKIP() << "pulseaudio could not be started here";
    ::setenv("PULSE_SERVER", server.address().c_str(), 1);
    EXPECT_FALSE(PulseMicrophoneStatus().has_usable_input()) << config;
    EXPECT_EQ(status_word(), "restricted") << config;
  }
}

TEST_F(PulseMicrophoneTest, OtherCommandsAnswerWhileTheProbeWaitsForAStoppedServer) {
  PrivateSoundServer server(
      "load-module module-null-sink sink_name=out\n"
      "load-module module-pipe-source source_name=mic file={folder}/mic.fifo format=s16le rate=24000 "
      "channels=1\nset-default-source mic\n");
  if (!server.ready()) GTEST_SKIP() << "pulseaudio could not be started here";
  ::setenv("PULSE_SERVER", server.address().c_str(), 1);
  // A probe that waits as long as the server stays stopped, so that only the server's answer ends it.
  PulseMicrophoneStatus patient(std::chrono::hours(1));
  Dispatcher commands(app, kCommandTable);
  register_permission_commands(commands, patient);

  // SIGSTOP freezes the server: it answers nothing until SIGCONT.
  ASSERT_EQ(::kill(server.pid(), SIGSTOP), 0);
  std::promise<Result<Json>> status;
  // Called as the page's message is, from the main thread: the call comes back before the answer.
  auto invoked = std::async(std::launch::async, [&] {
    return commands.invoke({"get_microphone_status"}, [&](Result<Json> r) { status.set_value(std::move(r)); });
  });
  // invoke must return on its own while the server stays stopped; a call that waited for the
  // server would still be blocked here.
  bool returned = invoked.wait_for(60s) == std::future_status::ready;
  if (!returned) ::kill(server.pid(), SIGCONT);  // lets the stuck call end, so that the test can fail
  ASSERT_TRUE(returned) << "the call waited for the sound server";
  ASSERT_TRUE(invoked.get());
  auto answer = status.get_future();
  // Another command answers in full while the microphone answer is still pending.
  auto other = call_command(commands, "get_permissions_status");
  ASSERT_TRUE(other) << other.error();
  EXPECT_EQ((*other)["platform"], "linux");
  EXPECT_EQ(answer.wait_for(0s), std::future_status::timeout);

  // Resuming the server is what lets the pending probe finish with "granted".
  ASSERT_EQ(::kill(server.pid(), SIGCONT), 0);
  ASSERT_EQ(answer.wait_for(60s), std::future_status::ready);
  EXPECT_EQ(answer.get().value(), "granted");
}

}  // namespace
}  // namespace vorn
