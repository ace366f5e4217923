#include "lib/second_instance.h"

#include "platform/window_system.h"

namespace vorn {

void second_instance_handler(App& app, const std::vector<std::string>&, const std::string&) {
  auto* windows = app.state.get<WindowSystem>();
  if (!windows) return;
  for (const char* modal : {"auth", "permissions", "update"})
    if (windows->exists(modal)) return;
  if (!windows->exists("main")) return;
  (void)windows->show("main");
  (void)windows->focus("main");
}

}  // namespace vorn
