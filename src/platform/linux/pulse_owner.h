#pragma once
// Owners for PulseAudio handles shared by the microphone stream and the microphone probe.
#include <pulse/context.h>
#include <pulse/operation.h>

#include "core/owned.h"

namespace vorn {

inline void disconnect_and_release(pa_context* context) {
  pa_context_disconnect(context);
  pa_context_unref(context);
}

using PulseContextPtr = Owned<pa_context, disconnect_and_release>;
using PulseOperationPtr = Owned<pa_operation, pa_operation_unref>;

}  // namespace vorn
