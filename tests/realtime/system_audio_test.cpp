#include "realtime/system_audio.h"

#include <signal.h>

#include <filesystem>
#include <fstream>

#include "audio_session_fixture.h"
#include "platform/resource_path.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// Our live children named audiotee (the helper, as the session started it).
std::vector<pid_t> helper_pids() {
  std::vector<pid_t> pids;
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream children(task.path() / "children");
    for (pid_t pid; children >> pid;) {
      std::ifstream comm(fmt::format("/proc/{}/comm", pid));
      std::string name;
      std::getline(comm, name);
      if (name == "audiotee") pids.push_back(pid);
    }
  }
  return pids;
}

bool is_zombie_or_gone(pid_t pid) {
  std::ifstream stat(fmt::format("/proc/{}/stat", pid));
  std::string line;
  if (!std::getline(stat, line)) return true;
  return line.find(") Z ") != std::string::npos;
}

struct SystemAudioTest : AudioSessionTest {
  fs::path scratch;
  fs::path helper = VORN_AUDIOTEE_PATH;

  void SetUp() override {
    resources.resolve = [this](std::string_view relative) -> Result<fs::path> {
      if (helper.empty()) return fail("no helper here");
      EXPECT_EQ(relative, "native-bin/audiotee");
      return helper;
    };
    AudioSessionTest::SetUp();
    if (IsSkipped()) return;
    scratch = fs::temp_directory_path() / fmt::format("vorn-audiotee-{}", ::getpid());
    fs::create_directories(scratch / "native-bin");
  }
  void TearDown() override {
    AudioSessionTest::TearDown();
    if (!scratch.empty()) fs::remove_all(scratch);
  }
  // A stand-in helper: a shell script named audiotee.
  void use_script(const std::string& body) {
    helper = scratch / "native-bin" / "audiotee";
    std::ofstream(helper) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(helper, fs::perms::owner_all);
  }
  Status start_system() { return start({"user-token", std::nullopt, "system"}); }
};

TEST_F(SystemAudioTest, ToneInTheNullSinkArrivesThroughTheHelper) {
  ASSERT_TRUE(start_system());
  ASSERT_TRUE(eventually([&] { return record_streams() == 1; }));  // the helper records the monitor
  auto tone = scratch / "tone.wav";
  ASSERT_EQ(std::system(fmt::format("sox -q -n -r 48000 -c 2 {} synth 1.5 sine 1000 vol 0.5", tone.string()).c_str()),
            0);
  ASSERT_EQ(std::system(fmt::format("paplay {}", tone.string()).c_str()), 0);
  ASSERT_TRUE(eventually([&] { return received_pcm().size() >= 36000; }));
  auto pcm = received_pcm();

  // The loudest stretch of 0.5 s (12000 samples) carries the tone: 1000 Hz, amplitude about a half.
  std::size_t best = 0;
  double best_sum = 0;
  for (std::size_t at = 0; at + 12000 <= pcm.size(); at += 1200) {
    double sum = 0;
    for (std::size_t i = at; i < at + 12000; ++i) sum += double(pcm[i]) * pcm[i];
    if (sum > best_sum) best_sum = sum, best = at;
  }
  double rms = std::sqrt(best_sum / 12000) / 32767;
  EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0), 0.05);
  int crossings = 0;
  for (std::size_t i = best + 1; i < best + 12000; ++i) crossings += (pcm[i - 1] < 0) != (pcm[i] < 0);
  EXPECT_NEAR(crossings, 1000, 20);  // two per period over half a second

  auto seen = levels();
  ASSERT_FALSE(seen.empty());
  EXPECT_GT(*std::max_element(seen.begin(), seen.end()), 0.3);
  EXPECT_TRUE(logged("[audiotee] audiotee: recording @DEFAULT_MONITOR@ at 24000 Hz"));

  auto pids = helper_pids();
  ASSERT_EQ(pids.size(), 1u);
  ASSERT_TRUE(stop_live_session(state.live));
  EXPECT_TRUE(is_zombie_or_gone(pids[0]) && helper_pids().empty());  // killed and reaped by the stop
  EXPECT_TRUE(eventually([&] { return logged("audiotee: boucle de lecture stdout terminée"); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(count("realtime:system-audio-capture-died"), 0u);
}

TEST_F(SystemAudioTest, AHelperKilledMidSessionEndsTheSession) {
  ASSERT_TRUE(start_system());
  ASSERT_TRUE(eventually([&] { return appends() >= 1; }));  // the monitor delivers silence all along
  auto pids = helper_pids();
  ASSERT_EQ(pids.size(), 1u);
  ::kill(pids[0], SIGKILL);
  ASSERT_TRUE(wait_event("realtime:system-audio-capture-died"));
  // Reaped as its output ends, not left a zombie until the next start or stop.
  EXPECT_TRUE(eventually([&] { return !fs::exists(fmt::format("/proc/{}", pids[0])); }));
  EXPECT_TRUE(logged("audiotee: capture système terminée de façon inattendue pendant une session active"));
  // The close message reaches the service, which ends the connection and so the session.
  ASSERT_TRUE(eventually([&] {
    auto frames = server.frames();
    return !frames.empty() && frames.back().kind == test::RecordedFrame::Kind::close;
  }));
  EXPECT_TRUE(server.frames().back().close_code == std::nullopt);
}

TEST_F(SystemAudioTest, AHelperThatWritesNothingWarnsOnceAfterFiveSeconds) {
  use_script(fmt::format("echo \"$@\" > {}/args; exec sleep 30", scratch.string()));
  auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(start_system());
  // The long wait only guards against a hang; how soon after five seconds the warning comes depends
  // on the machine's load, so only "not before" is checked.
  ASSERT_TRUE(eventually([&] { return count("realtime:system-audio-no-signal") == 1; }, std::chrono::seconds(60)));
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  std::string args;
  std::getline(std::ifstream(scratch / "args"), args);
  EXPECT_EQ(args, "--sample-rate 24000");
  ASSERT_TRUE(stop_live_session(state.live));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(count("realtime:system-audio-no-signal"), 1u);
  EXPECT_EQ(count("realtime:system-audio-capture-died"), 0u);
}

TEST_F(SystemAudioTest, AHelperThatExitsAtOnceIsReportedWithItsDiagnostics) {
  use_script(R"(printf 'a\r\nb\n' >&2; exit 3)");
  ASSERT_TRUE(start_system());
  ASSERT_TRUE(wait_event("realtime:system-audio-capture-died"));
  EXPECT_TRUE(eventually([&] { return logged("[audiotee] a") && logged("[audiotee] b"); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(5500));
  EXPECT_EQ(count("realtime:system-audio-no-signal"), 0u);
}

TEST_F(SystemAudioTest, OddReadsPassTheBytesOnUnchanged) {
  // One read of a single byte, then one of three: no level for the first, the bytes go as they are.
  // The helper writes the three only once the first byte has gone, so the two are never read as one.
  auto sent = scratch / "first-sent";
  use_script(fmt::format(
      R"(printf '\001'; while [ ! -e {} ]; do sleep 0.05; done; printf '\002\003\004'; exec sleep 30)", sent.string()));
  ASSERT_TRUE(start_system());
  ASSERT_TRUE(eventually([&] { return appends() >= 1; }));
  std::ofstream{sent};
  ASSERT_TRUE(eventually([&] { return appends() >= 2; }));
  std::vector<std::string> audio;
  for (const auto& text : server.texts())
    if (auto m = Json::parse(text); m["type"] == "input_audio_buffer.append") audio.push_back(m["audio"]);
  EXPECT_EQ(audio, (std::vector<std::string>{"AQ==", "AgME"}));
  EXPECT_EQ(levels().size(), 1u);
}

TEST_F(SystemAudioTest, AMissingOrUnstartableHelperFailsTheStart) {
  struct Case {
    std::string helper;
    std::string reason;
  };
  for (const auto& c : {Case{"", "Impossible de localiser audiotee: no helper here"},
                        Case{"/nonexistent/audiotee",
                             "Échec du lancement d'audiotee (/nonexistent/audiotee): No such "
                             "file or directory"}}) {
    helper = c.helper;
    auto started = start_system();
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), "system_audio_start_failed");
    EXPECT_TRUE(logged("Échec du démarrage d'audiotee (audio système): " + c.reason)) << c.reason;
    with_session([](RealtimeSession& s) {
      EXPECT_FALSE(s.is_active);
      EXPECT_FALSE(s.ws_sender);
    });
    ASSERT_TRUE(stop_live_session(state.live));
  }
  EXPECT_EQ(count("realtime:connected"), 0u);
}

}  // namespace
}  // namespace vorn
