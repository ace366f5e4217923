#include <fcntl.h>
#include <unistd.h>

#include <cmath>

#include "audio_session_fixture.h"
#include "realtime/mic_chunker.h"

namespace vorn {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The rig's source takes 48 kHz stereo float; both channels carry the same tone.
std::vector<float> stereo_tone(std::size_t frames, double hz, double amplitude) {
  std::vector<float> out;
  for (std::size_t i = 0; i < frames; ++i) {
    auto v = static_cast<float>(amplitude * std::sin(2 * kPi * hz * static_cast<double>(i) / 48000.0));
    out.push_back(v);
    out.push_back(v);
  }
  return out;
}

void feed_fifo(const std::vector<float>& samples) {
  int fd = ::open(std::getenv("VORN_TEST_PULSE_FIFO"), O_WRONLY);
  ASSERT_GE(fd, 0);
  auto* p = reinterpret_cast<const char*>(samples.data());
  std::size_t left = samples.size() * sizeof(float);
  while (left > 0) {
    auto n = ::write(fd, p, left);
    ASSERT_GT(n, 0);
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  ::close(fd);
}

// Where output k of a 48 kHz chunk stream comes from: chunk k / 4097 of 8193 inputs, position 2 (k % 4097).
std::size_t source_index(std::size_t k) {
  return (k / 4097) * 8193 + 2 * (k % 4097);
}

TEST_F(AudioSessionTest, NoAudioForFiveSecondsWarnsOnce) {
  auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(start());
  // The long wait only guards against a hang; how soon after five seconds the warning comes depends
  // on the machine's load, so only "not before" is checked.
  ASSERT_TRUE(eventually([&] { return count("realtime:mic-no-signal") == 1; }, std::chrono::seconds(60)));
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  EXPECT_EQ(count("realtime:mic-no-signal"), 1u);
  EXPECT_EQ(count("realtime:mic-level"), 0u);
  EXPECT_TRUE(
      logged("pulseaudio: aucun audio micro reçu après 5s — le device par défaut ne délivre peut-être aucun "
             "échantillon"));
}

TEST_F(AudioSessionTest, FifoSamplesArriveAsResampledPcmChunks) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(eventually([&] { return record_streams() == 1; }));
  const auto tone = stereo_tone(48000, 441.0, 0.5);  // one second
  feed_fifo(tone);
  ASSERT_TRUE(eventually([&] { return appends() >= 5; }));
  auto pcm = received_pcm();
  ASSERT_GE(pcm.size(), 5u * 4097);
  EXPECT_EQ(pcm.size() % 4097, 0u);  // whole chunks only

  // The stream may have begun before the first written frame: find the offset, then every sample of
  // five chunks must match the tone taken at its chunk's positions.
  std::vector<float> mono(tone.size() / 2);
  for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = tone[2 * i];
  auto expected_at = [&](std::ptrdiff_t offset, std::size_t k) -> int {
    auto at = static_cast<std::ptrdiff_t>(source_index(k)) - offset;
    return at < 0 || at >= static_cast<std::ptrdiff_t>(mono.size()) ? 0 : to_pcm16(mono[static_cast<std::size_t>(at)]);
  };
  std::ptrdiff_t best = -1;
  for (std::ptrdiff_t offset = 0; offset < 24000 && best < 0; ++offset) {
    bool fits = true;
    for (std::size_t k = 0; k < 4097 * 5 && fits; k += 37) fits = std::abs(pcm[k] - expected_at(offset, k)) <= 1;
    if (fits) best = offset;
  }
  ASSERT_GE(best, 0) << "the received audio is not the tone";
  for (std::size_t k = 0; k < 4097 * 5; ++k) ASSERT_LE(std::abs(pcm[k] - expected_at(best, k)), 1) << k;

  // A level per chunk sent; a chunk full of the tone has the sine's RMS, 0.5 / sqrt(2).
  auto seen = levels();
  ASSERT_GE(seen.size(), 5u);
  EXPECT_NEAR(*std::max_element(seen.begin(), seen.end()), 0.5 / std::sqrt(2.0), 0.01);
  EXPECT_EQ(count("realtime:mic-no-signal"), 0u);
}

TEST_F(AudioSessionTest, StopReleasesTheRecordStream) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(eventually([&] { return record_streams() == 1; }));
  ASSERT_TRUE(stop_live_session(state.live));
  EXPECT_TRUE(eventually([&] { return record_streams() == 0; }));
  EXPECT_TRUE(logged("pulseaudio: boucle de capture micro terminée"));
}

TEST_F(AudioSessionTest, NoSoundServerFailsTheStart) {
  std::string rig_server = std::getenv("PULSE_SERVER");
  setenv("PULSE_SERVER", "unix:/nonexistent/vorn-no-pulse", 1);
  auto started = start();
  setenv("PULSE_SERVER", rig_server.c_str(), 1);
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error(), "mic_capture_start_failed");
  EXPECT_EQ(count("realtime:connected"), 0u);
  EXPECT_TRUE(
      logged("Échec du démarrage de la capture micro native (pulseaudio): Aucun périphérique d'entrée audio "
             "disponible"));
  with_session([](RealtimeSession& s) {
    EXPECT_FALSE(s.is_active);
    EXPECT_FALSE(s.ws_sender);
  });
}

}  // namespace
}  // namespace vorn
