#pragma once
// check_for_update and install_update: what the update page asks of the updater facility.
#include <atomic>
#include <memory>

#include "platform/updater.h"

namespace vorn {

class Dispatcher;

struct UpdateServices {
  UpdaterSource updaters;
  std::shared_ptr<ProcessControl> process;
  std::atomic<bool> installing = false;  // one install at a time
};

// Progress of a download in whole percent, truncated and saturated to 0..UINT32_MAX; none without a
// known length.
std::optional<std::uint32_t> download_percent(std::uint64_t received, std::optional<std::uint64_t> total);

void register_update_commands(Dispatcher& dispatcher, UpdateServices& services);

}  // namespace vorn
