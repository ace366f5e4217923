#pragma once
// The live session's two audio sources on Linux: the default source of `input`, or the computer's
// output through the `audiotee` helper found by `resources`.
#include <memory>

#include "platform/audio_input.h"
#include "platform/resource_path.h"
#include "realtime/live_session.h"

namespace vorn {

struct App;

std::shared_ptr<LiveAudioSources> make_live_audio(App& app, std::shared_ptr<AudioInput> input,
                                                  ResourceResolver resources = {resource_path});

}  // namespace vorn
