#pragma once
// Screen, microphone and accessibility permissions. X11 has no screen-recording or accessibility gate;
// the microphone is usable when the sound server has an input source.
#include <string_view>

namespace vorn {

class Dispatcher;

// "granted" when the microphone can be used, else "restricted" (no sound server or no input source).
std::string_view microphone_status_word(bool usable);

void register_permission_commands(Dispatcher& dispatcher);

}  // namespace vorn
