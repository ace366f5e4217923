#include "platform/linux/page_scripts.h"

#include <fmt/format.h>

#include "core/json.h"

namespace vorn::gtk {

std::string top_frame_prelude(std::string_view label) {
  return fmt::format(R"JS((() => {{
  const fixed = (name, value) =>
    Object.defineProperty(window, name, {{ value, writable: false, configurable: false, enumerable: false }});
  fixed('__vornDispatch', (e) => window.dispatchEvent(new CustomEvent('vorn:event', {{ detail: e }})));
  fixed('__vornWindowLabel', {});
}})();
)JS",
                     Json(std::string(label)).dump());
}

std::string_view sub_frame_guard() {
  return R"JS((() => {
  if (window === window.top) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const real = handlers && handlers.vorn;
  if (!real) return;
  const post = real.postMessage.bind(real);
  const guard = Object.freeze({
    postMessage: (text) => post(JSON.stringify({ frame: 'sub', message: String(text) })),
  });
  const shadow = Object.freeze({ messageHandlers: Object.freeze({ vorn: guard }) });
  for (let o = Object.getPrototypeOf(window); o; o = Object.getPrototypeOf(o)) {
    const d = Object.getOwnPropertyDescriptor(o, 'webkit');
    if (d && d.configurable) delete o.webkit;
  }
  Object.defineProperty(window, 'webkit', { value: shadow, writable: false, configurable: false });
})();
)JS";
}

}  // namespace vorn::gtk
