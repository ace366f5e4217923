/*
 * push keeps mono samples in pending_ across calls and emits a chunk each time more than
 * threshold_ are waiting. resample_linear and to_pcm16 turn each chunk into 24 kHz PCM16.
 */
#include "realtime/mic_chunker.h"

#include <algorithm>
#include <cmath>

namespace vorn {

std::vector<double> resample_linear(std::span<const float> x, std::uint32_t rate) {
  const std::size_t length = x.size();
  if (length == 0) return {};
  const double step = static_cast<double>(rate) / kTargetRate;
  // The output length is the input length divided by step, rounded, and at least 1. An 8193-sample
  // chunk at 48 kHz (step 2) gives llround(4096.5) = 4097 samples.
  const auto m = std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(static_cast<double>(length) / step)));
  std::vector<double> out(m);
  for (std::size_t i = 0; i < m; ++i) {
    const double p = static_cast<double>(i) * step;
    // Indices are clamped to the last sample, so positions past the end repeat that sample instead
    // of reading beyond the chunk.
    const auto k = std::min(static_cast<std::size_t>(std::floor(p)), length - 1);
    const auto k2 = std::min(k + 1, length - 1);
    const double f = p - static_cast<double>(k);
    out[i] = static_cast<double>(x[k]) * (1.0 - f) + static_cast<double>(x[k2]) * f;
  }
  return out;
}

std::int16_t to_pcm16(double value) {
  const double v = std::clamp(value, -1.0, 1.0);
  // The asymmetric scaling reaches both ends of int16: -1.0 gives -32768, 1.0 gives 32767, and 0.5
  // rounds 16383.5 to 16384.
  const double scaled = std::round(v < 0 ? v * 32768.0 : v * 32767.0);
  return static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
}

MicChunker::MicChunker(std::uint16_t channels, std::uint32_t rate)
    : channels_(channels),
      rate_(rate),
      threshold_(static_cast<std::size_t>(std::uint64_t{rate} * kChunkSamplesAtTarget / kTargetRate)) {}

void MicChunker::push(std::span<const float> block, const std::function<void(PcmChunk&&)>& out) {
  if (channels_ >= 2) {
    const std::size_t frames = block.size() / channels_;
    for (std::size_t f = 0; f < frames; ++f) {
      float sum = -0.0f;
      for (std::size_t c = 0; c < channels_; ++c) sum += block[f * channels_ + c];
      pending_.push_back(sum / static_cast<float>(channels_));
    }
  } else {
    pending_.insert(pending_.end(), block.begin(), block.end());
  }
  std::size_t taken = 0;
  while (pending_.size() - taken > threshold_) {
    std::span<const float> chunk(pending_.data() + taken, threshold_ + 1);
    auto values = resample_linear(chunk, rate_);
    PcmChunk pcm(values.size());
    std::transform(values.begin(), values.end(), pcm.begin(), to_pcm16);
    out(std::move(pcm));
    taken += threshold_ + 1;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(taken));
}

}  // namespace vorn
