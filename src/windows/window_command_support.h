#pragma once
// What the window commands share: finding the dock record.
#include "core/app.h"
#include "core/command.h"
#include "windows/dock_state.h"

namespace vorn {

inline Result<SharedDockState*> dock_of(App& app) {
  auto* dock = app.state.get<SharedDockState>();
  if (!dock) return fail("dock state not available");
  return dock;
}

}  // namespace vorn
