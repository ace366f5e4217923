#pragma once
// The level reported to the pages for a piece of audio.
#include <cstdint>
#include <span>

namespace vorn {

struct App;

// Root mean square of the samples over 32767, capped at 1; 0 for no samples.
double pcm_level(std::span<const std::int16_t> samples);
// The same over the first floor(n / 2) little-endian sample pairs of raw bytes.
double pcm_bytes_level(std::span<const std::uint8_t> bytes);

// "realtime:mic-level" with the level, to every page.
void emit_mic_level(App& app, double level);

}  // namespace vorn
