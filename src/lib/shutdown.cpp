#include "lib/shutdown.h"

#include "core/log.h"
#include "platform/kv_store.h"
#include "realtime/session_lifecycle.h"
#include "stores/open_stores.h"

namespace vorn {

void shut_down(App& app, AppState& state) {
  if (auto stopped = stop_live_session(state.live); !stopped) log::app()->warn("shutdown: {}", stopped.error());
  state.streams.stop_all();
  app.runtime.shutdown();
  // A second launch hands its arguments over and ends without ever being set up.
  if (state.stores) close_stores(*state.stores);
  if (state.settings_files)
    if (auto flushed = state.settings_files->flush(); !flushed) log::app()->error("shutdown: {}", flushed.error());
}

}  // namespace vorn
