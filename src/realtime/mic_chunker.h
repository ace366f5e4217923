#pragma once
// The microphone's audio path on the capture callback: interleaved float frames are mixed down to mono,
// cut into chunks of about 170.7 ms at the device rate and each chunk turned, by itself, into 24 kHz
// PCM16 mono.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace vorn {

inline constexpr std::uint32_t kTargetRate = 24'000;
inline constexpr std::uint32_t kChunkSamplesAtTarget = 4096;

using PcmChunk = std::vector<std::int16_t>;

// Linear resampling of one chunk from `rate` to 24 kHz; nothing is carried between chunks.
std::vector<double> resample_linear(std::span<const float> chunk, std::uint32_t rate);
// A value in [-1, 1] (clamped) as a signed 16-bit sample: negatives scale by 32768, others by 32767.
std::int16_t to_pcm16(double value);

class MicChunker {
 public:
  MicChunker(std::uint16_t channels, std::uint32_t rate);
  // Samples pending above this many make a chunk of threshold + 1.
  std::size_t threshold() const { return threshold_; }
  // Takes one block of interleaved samples; a trailing incomplete frame is dropped. Calls `out` for each
  // chunk that the block completes.
  void push(std::span<const float> interleaved, const std::function<void(PcmChunk&&)>& out);

 private:
  std::uint16_t channels_;
  std::uint32_t rate_;
  std::size_t threshold_;
  std::vector<float> pending_;
};

}  // namespace vorn
