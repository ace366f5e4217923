#include "platform/linux/page_scripts.h"

#include <fmt/format.h>

#include "core/json.h"

namespace vorn::gtk {

std::string opaque_page_script(bool opaque_page) {
  return fmt::format("document.documentElement && document.documentElement.classList.toggle('opaque-window', {});\n",
                     opaque_page);
}

std::string top_frame_prelude(std::string_view label, bool opaque_page) {
  return fmt::format(R"JS((() => {{
  const fixed = (name, value) =>
    Object.defineProperty(window, name, {{ value, writable: false, configurable: false, enumerable: false }});
  fixed('__vornDispatch', (e) => window.dispatchEvent(new CustomEvent('vorn:event', {{ detail: e }})));
  fixed('__vornWindowLabel', {});
}})();
)JS",
                     Json(std::string(label)).dump()) +
         opaque_page_script(opaque_page);
}

std::string_view sub_frame_guard() {
  // window.webkit cannot be replaced, but the frame's own handler prototype can: its postMessage then
  // wraps every message so that the native side sees where it came from.
  return R"JS((() => {
  if (window === window.top) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const real = handlers && handlers.vorn;
  if (!real) return;
  const proto = Object.getPrototypeOf(real);
  const post = proto.postMessage;
  Object.defineProperty(proto, 'postMessage', {
    value: function postMessage(text) {
      return post.call(this, JSON.stringify({ frame: 'sub', message: String(text) }));
    },
    writable: false,
    configurable: false,
  });
})();
)JS";
}

}  // namespace vorn::gtk
