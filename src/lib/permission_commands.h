#pragma once
// Screen, microphone and accessibility permissions. X11 has no screen-recording or accessibility gate;
// the microphone is usable when the sound server has an input source.
#include "platform/microphone_status.h"

namespace vorn {

class Dispatcher;

void register_permission_commands(Dispatcher& dispatcher, MicrophoneStatus& microphone);

}  // namespace vorn
