#include "realtime/mic_chunker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "realtime/audio_level.h"
#include "realtime/system_audio.h"

namespace vorn {
namespace {

std::vector<PcmChunk> push_all(MicChunker& chunker, const std::vector<float>& block) {
  std::vector<PcmChunk> out;
  chunker.push(block, [&](PcmChunk&& c) { out.push_back(std::move(c)); });
  return out;
}

TEST(MicChunker, ChunkSizesFollowTheDeviceRate) {
  struct Case {
    std::uint32_t rate;
    std::size_t threshold, output;
  };
  for (auto c : {Case{8000, 1365, 4098}, Case{16000, 2730, 4097}, Case{22050, 3763, 4097}, Case{24000, 4096, 4097},
                 Case{32000, 5461, 4097}, Case{44100, 7526, 4096}, Case{48000, 8192, 4097}, Case{96000, 16384, 4096}}) {
    MicChunker chunker(1, c.rate);
    EXPECT_EQ(chunker.threshold(), c.threshold) << c.rate;
    // Exactly T pending is no chunk; one more sample makes one of T + 1.
    EXPECT_TRUE(push_all(chunker, std::vector<float>(c.threshold, 0.25f)).empty()) << c.rate;
    auto chunks = push_all(chunker, {0.25f});
    ASSERT_EQ(chunks.size(), 1u) << c.rate;
    EXPECT_EQ(chunks[0].size(), c.output) << c.rate;
    EXPECT_EQ(chunks[0].front(), 8192) << c.rate;
  }
}

TEST(MicChunker, StereoIsMixedDownAndAnIncompleteFrameDropped) {
  MicChunker chunker(2, 48000);
  // 8192 frames whose channels cancel, then half a frame.
  std::vector<float> block;
  for (int i = 0; i < 8192; ++i) {
    block.push_back(0.5f);
    block.push_back(-0.5f);
  }
  block.push_back(0.9f);  // half of a frame: dropped, not kept for the next call
  EXPECT_TRUE(push_all(chunker, block).empty());
  auto chunks = push_all(chunker, {0.5f, 0.5f});
  ASSERT_EQ(chunks.size(), 1u);
  ASSERT_EQ(chunks[0].size(), 4097u);
  EXPECT_TRUE(std::all_of(chunks[0].begin(), chunks[0].end() - 1, [](auto s) { return s == 0; }));
  EXPECT_EQ(chunks[0].back(), 16384);  // output position 8192 is the last frame (0.5 + 0.5) / 2
}

TEST(MicChunker, ResamplingInterpolatesLinearlyWithinOneChunk) {
  // A ramp at 44.1 kHz: output i lies at 1.8375 i, so the last (4095) mixes samples 7524 and 7525.
  std::vector<float> ramp(7527);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 8192.0f;
  auto out = resample_linear(ramp, 44100);
  ASSERT_EQ(out.size(), 4096u);
  EXPECT_NEAR(out[4095], 7524.5625 / 8192.0, 1e-9);
  // At 48 kHz every other sample is taken as it is.
  std::vector<float> x(8193);
  std::iota(x.begin(), x.end(), 0.0f);
  auto even = resample_linear(x, 48000);
  ASSERT_EQ(even.size(), 4097u);
  EXPECT_EQ(even[4096], 8192.0);
  EXPECT_EQ(even[1], 2.0);
}

TEST(MicChunker, ConversionScalesEachSignAndRoundsHalvesAway) {
  struct Case {
    double in;
    std::int16_t out;
  };
  for (auto c : {Case{-1.0, -32768}, Case{1.0, 32767}, Case{0.5, 16384}, Case{-0.5, -16384}, Case{2.0, 32767},
                 Case{-7.0, -32768}, Case{0.0, 0}}) {
    EXPECT_EQ(to_pcm16(c.in), c.out) << c.in;
  }
}

TEST(AudioLevel, RootMeanSquareOverFullScaleCapped) {
  EXPECT_EQ(pcm_level(std::vector<std::int16_t>(100, 0)), 0.0);
  std::vector<std::int16_t> square;
  for (int i = 0; i < 100; ++i) square.push_back(i % 2 ? 32767 : -32767);
  EXPECT_DOUBLE_EQ(pcm_level(square), 1.0);
  EXPECT_EQ(pcm_level(std::vector<std::int16_t>(10, -32768)), 1.0);
  EXPECT_EQ(pcm_level({}), 0.0);
  // Raw bytes: little-endian pairs; an odd trailing byte is not a sample.
  std::vector<std::uint8_t> bytes{0x00, 0x40, 0x00, 0xc0, 0x7f};  // 16384, -16384, then one stray byte
  EXPECT_NEAR(pcm_bytes_level(bytes), 16384.0 / 32767.0, 1e-12);
}

TEST(DiagnosticLines, SplitAtLineFeeds) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(diagnostic_lines("a\r\nb\n"), (Lines{"a", "b"}));
  EXPECT_EQ(diagnostic_lines("c"), (Lines{"c"}));
  EXPECT_EQ(diagnostic_lines("\n\n"), (Lines{"", ""}));
  EXPECT_EQ(diagnostic_lines("x\ry"), (Lines{"x\ry"}));
}

}  // namespace
}  // namespace vorn
