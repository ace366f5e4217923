// The PDF helper's sandbox, entered by a probe built with it: what a hostile PDF could make poppler do
// beyond reading is refused. That ordinary imports still pass under it: pdf_child_reader_test.cpp.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/unique_fd.h"
#include "lib/temp_folder.h"
#include "resume/pdf_child_reader.h"

namespace vorn {
namespace {
namespace fs = std::filesystem;

// What the probe printed after trying `what` with `arg`.
std::string probe(const std::string& what, const std::string& arg = "") {
  int out[2];
  // Both ends are close-on-exec, so the probe keeps only the copy that dup2 makes on its standard
  // output, which does not carry the flag.
  if (::pipe2(out, O_CLOEXEC) != 0) return "no pipe";
  UniqueFd read_end(out[0]), write_end(out[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, write_end.get(), STDOUT_FILENO);
  std::vector<std::string> args{VORN_PDF_SANDBOX_PROBE, what, arg};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The probe starts with an empty environment.
  char* no_environment[] = {nullptr};
  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), no_environment);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return "not started";
  // The parent's copy of the write end must be closed before reading. Otherwise read would never
  // see end of file after the probe exits.
  write_end.close();
  std::string printed;
  char buffer[256];
  for (ssize_t n; (n = ::read(read_end.get(), buffer, sizeof buffer)) > 0;) printed.append(buffer, n);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A probe killed by a signal or exiting non-zero yields its raw wait status, which never equals
  // any expected answer.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "ended with status " + std::to_string(status);
  // Only the first printed line counts. With no newline, find gives npos and the whole output is
  // returned.
  return printed.substr(0, printed.find('\n'));
}

std::string text_of(const fs::path& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(PdfReaderSandbox, ReadsFilesButNeverWritesOne) {
  TempFolder dir;
  auto existing = dir.path() / "notes.db";
  std::ofstream(existing) << "the user's data";
  auto fresh = dir.path() / "dropped.txt";
  // Each case pairs an action and its path with the probe's expected first line.
  const std::pair<std::pair<const char*, fs::path>, const char*> cases[] = {
      {{"read", existing}, "done"},
      {{"write", existing}, "refused EACCES"},
      {{"update", existing}, "refused EACCES"},
      {{"write", fresh}, "refused EACCES"},
      {{"create", fresh}, "refused EACCES"},
  };
  for (const auto& [action, printed] : cases) EXPECT_EQ(probe(action.first, action.second), printed) << action.first;
  // The files themselves are checked as well, so a refusal the probe reports wrongly still fails
  // the test.
  EXPECT_EQ(text_of(existing), "the user's data");
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_EQ(probe("confined"), "done");
}

TEST(PdfReaderSandbox, OpensNoSocketNeitherToTheNetworkNorToALocalService) {
  TempFolder dir;
  UniqueFd tcp(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // The port is zero here, so the kernel picks a free one, and getsockname reads it back. For
  // example, port 40123 reaches the probe as the argument "40123".
  ASSERT_EQ(::bind(tcp.get(), reinterpret_cast<sockaddr*>(&address), size), 0);
  ASSERT_EQ(::listen(tcp.get(), 4), 0);
  ASSERT_EQ(::getsockname(tcp.get(), reinterpret_cast<sockaddr*>(&address), &size), 0);

  UniqueFd local(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0));
  sockaddr_un bus{};
  bus.sun_family = AF_UNIX;
  auto bus_path = (dir.path() / "bus").string();
  // Copying at most size minus one bytes leaves the last byte of the zero-initialised sun_path as
  // the terminator.
  std::strncpy(bus.sun_path, bus_path.c_str(), sizeof bus.sun_path - 1);
  ASSERT_EQ(::bind(local.get(), reinterpret_cast<sockaddr*>(&bus), sizeof bus), 0);
  ASSERT_EQ(::listen(local.get(), 4), 0);

  EXPECT_EQ(probe("connect", std::to_string(ntohs(address.sin_port))), "refused EACCES");
  EXPECT_EQ(probe("unix", bus_path), "refused EACCES");
  // Neither listener has anyone waiting: the probe has ended, so a connection would be queued by now.
  EXPECT_LT(::accept(tcp.get(), nullptr, nullptr), 0);
  EXPECT_LT(::accept(local.get(), nullptr, nullptr), 0);
}

// The reader starts with only what fonts and the locale need; a stand-in records what it was given.
TEST(PdfReaderSandbox, TheReaderStartsWithoutTheAppsSecrets) {
  TempFolder dir;
  auto reader = dir.path() / "pdfreader";
  std::ofstream(reader) << "#!/bin/sh\n/usr/bin/env > \"$0.env\"\n";
  // owner_all makes the script executable, so the reader can start it.
  fs::permissions(reader, fs::perms::owner_all);
  ::setenv("VORN_DEV_AUTH_TOKEN", "dev-token-for-the-app-only", 1);
  ::setenv("LANG", "fr_FR.UTF-8", 1);
  auto read = PdfChildReader(reader).read(std::vector<std::uint8_t>{'%', 'P', 'D', 'F'});
  ::unsetenv("VORN_DEV_AUTH_TOKEN");
  EXPECT_FALSE(read);  // the stand-in answers nothing
  // The leading newline lets the LANG search match even when LANG is the first variable listed.
  auto seen = "\n" + text_of(dir.path() / "pdfreader.env");
  EXPECT_EQ(seen.find("VORN_DEV_AUTH_TOKEN"), std::string::npos) << seen;
  // LANG must still be present, showing that locale variables are passed on while the token is
  // dropped.
  EXPECT_NE(seen.find("\nLANG=fr_FR.UTF-8\n"), std::string::npos) << seen;
}

}  // namespace
}  // namespace vorn
