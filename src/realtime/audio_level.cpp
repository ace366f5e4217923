/*
 * Measures audio loudness as an RMS level in 0..1, from either 16-bit samples or raw little-endian
 * bytes, and broadcasts a level to every page.
 */
#include "realtime/audio_level.h"

#include <algorithm>
#include <cmath>

#include "core/app.h"
#include "core/native_events.h"

namespace vorn {

namespace {
double level_of_sum(double sum_of_squares, std::size_t n) {
  // max(n, 1) avoids dividing by zero, and with no samples the sum is 0, so the level is 0. A
  // constant -32768 would come out just above 1, so it is capped.
  return std::min(1.0, std::sqrt(sum_of_squares / static_cast<double>(std::max<std::size_t>(n, 1))) / 32767.0);
}
}  // namespace

double pcm_level(std::span<const std::int16_t> samples) {
  double sum = 0;
  for (auto s : samples) sum += static_cast<double>(s) * static_cast<double>(s);
  return level_of_sum(sum, samples.size());
}

double pcm_bytes_level(std::span<const std::uint8_t> bytes) {
  const std::size_t k = bytes.size() / 2;
  double sum = 0;
  for (std::size_t i = 0; i < k; ++i) {
    // Low byte first; going through uint16 into int16 turns the bytes 0x00, 0x80 into -32768. An
    // odd trailing byte is never read.
    auto s = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    sum += static_cast<double>(s) * static_cast<double>(s);
  }
  return level_of_sum(sum, k);
}

void emit_mic_level(App& app, double level) {
  app.events.emit_to_all(native_event::realtime_mic_level, Json(level));
}

}  // namespace vorn
