#include "lib/shutdown.h"

#include "account/ai/stream_tasks.h"
#include "core/log.h"
#include "platform/kv_store.h"
#include "realtime/session_lifecycle.h"
#include "stores/open_stores.h"

namespace vorn {

void shut_down(App& app) {
  if (auto stopped = stop_live_session(app); !stopped) log::app()->warn("shutdown: {}", stopped.error());
  if (auto* streams = app.state.get<StreamTasks>()) streams->stop_all();
  app.runtime.shutdown();
  close_stores(app);
  if (auto* files = app.state.get<KvStoreFacility>())
    if (auto flushed = files->flush(); !flushed) log::app()->error("shutdown: {}", flushed.error());
}

}  // namespace vorn
