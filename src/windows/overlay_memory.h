#pragma once
// Which working windows an overlay put aside, so that closing it brings back exactly those.
#include <set>
#include <string>

#include "core/guarded.h"

namespace vorn {

struct OverlayMemory {
  bool listen = false;
  bool listen_rail = false;
  bool context = false;
  bool input = false;
  bool saved = false;  // when false, the four above are false too
};

// The one shared record, registered at start-up with every field false.
using SharedOverlayMemory = Guarded<OverlayMemory>;

// Overlays whose first show has been posted. An overlay built but never given its first show (its
// placement failed) gets that first show on its next opening instead of a plain show.
struct OverlayFirstShows {
  Guarded<std::set<std::string, std::less<>>> posted;
};

// Forgets the record: nothing is brought back by the next close.
[[nodiscard]] inline Status clear_overlay_memory(SharedOverlayMemory& memory) {
  return memory.with([](OverlayMemory& m) { m = OverlayMemory{}; });
}

}  // namespace vorn
