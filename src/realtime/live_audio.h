#pragma once
// The live session's two audio sources on Linux: the default PulseAudio source, or the computer's
// output through the `audiotee` helper.
namespace vorn {

struct App;

// Registers the session's audio step (AudioSourceStarter) and, unless one is registered already, the
// PulseAudio input facility.
void install_live_audio(App& app);

}  // namespace vorn
