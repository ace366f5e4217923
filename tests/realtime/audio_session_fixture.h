/*
 * Extends LiveSessionTest with PulseAudio capture. SetUp skips unless the rig's PulseAudio is
 * present, installs live audio built on PulseAudioInput, and adds a 500-line ring buffer to the
 * realtime log target. TearDown removes that buffer again after the base teardown. The helpers
 * read back the audio the test server received, the mic levels sent to the page, and the number of
 * record streams PulseAudio lists.
 */
#pragma once
// A live session against the test servers whose audio comes from the rig's private PulseAudio.
#include <sodium.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/log.h"
#include "platform/linux/pulse_audio_input.h"
#include "realtime/live_audio.h"
#include "realtime/live_session_fixture.h"

namespace vorn {

// Output of a shell command (the rig's own tools: pactl, paplay, sox).
inline std::string shell(const std::string& command) {
  std::string out;
  // Reads the pipe until fread returns 0. A failed popen gives empty output, and the command's
  // exit status is ignored.
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
  }
  return out;
}

struct AudioSessionTest : LiveSessionTest {
  ResourceResolver resources{resource_path};  // where the audio finds its helper
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> log_lines =
      std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(500);

  void SetUp() override {
    // The skip comes before the base SetUp, so a skipped test starts no session.
    if (!std::getenv("VORN_TEST_PULSE_FIFO")) GTEST_SKIP() << "needs the rig's PulseAudio (tests/rig/with-pulse)";
    LiveSessionTest::SetUp();
    state.live.audio = make_live_audio(app, std::make_shared<PulseAudioInput>(), resources);
    // %v keeps only the message text, so logged can compare bare lines.
    log_lines->set_pattern("%v");
    log::target("app_lib::realtime")->sinks().push_back(log_lines);
  }
  void TearDown() override {
    LiveSessionTest::TearDown();
    auto& sinks = log::target("app_lib::realtime")->sinks();
    std::erase(sinks, log_lines);
  }

  // Strips trailing CR and LF from each kept line before an exact comparison; only the last 500
  // lines can match.
  bool logged(const std::string& line) {
    for (auto logged_line : log_lines->last_formatted())
      if (logged_line.substr(0, logged_line.find_last_not_of("\r\n") + 1) == line) return true;
    return false;
  }

  // The PCM bytes of every append the server received, in order.
  std::vector<std::int16_t> received_pcm() {
    std::vector<std::int16_t> pcm;
    for (const auto& text : server.texts()) {
      auto message = Json::parse(text);
      if (message["type"] != "input_audio_buffer.append") continue;
      auto b64 = message["audio"].get<std::string>();
      // Decoded base64 is never longer than its text, so a buffer of the text's length is enough;
      // n receives the real byte count.
      std::vector<std::uint8_t> bytes(b64.size());
      std::size_t n = 0;
      EXPECT_EQ(sodium_base642bin(bytes.data(), bytes.size(), b64.data(), b64.size(), nullptr, &n, nullptr,
                                  sodium_base64_VARIANT_ORIGINAL),
                0);
      // Samples are 16-bit little-endian, low byte first; a trailing odd byte is dropped.
      for (std::size_t i = 0; i + 1 < n; i += 2)
        pcm.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8))));
    }
    return pcm;
  }
  std::size_t appends() {
    std::size_t n = 0;
    // Counts any text that contains the append type, a looser test than the parsed type check in
    // received_pcm.
    for (const auto& text : server.texts()) n += text.find("input_audio_buffer.append") != std::string::npos;
    return n;
  }
  std::vector<double> levels() {
    std::vector<double> out;
    for (const auto& e : events.events())
      if (e.name == "realtime:mic-level") out.push_back(e.payload->get<double>());
    return out;
  }
  std::size_t record_streams() {
    auto out = shell("pactl list source-outputs short 2>/dev/null");
    // Short form prints one line per source output, so the newline count gives the number of
    // record streams.
    return static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n'));
  }
};

}  // namespace vorn
