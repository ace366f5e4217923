#include "platform/linux/page_scripts.h"

#include <fmt/format.h>

#include "platform/shell/script_string.h"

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
                     script_string(label)) +
         opaque_page_script(opaque_page);
}

std::string_view frame_guard() {
  // window.webkit cannot be replaced, but each frame's own handler prototype can: its postMessage then
  // marks a message as a sub-frame's when it comes from a sub-frame, or from the top page while that
  // has a frame: a same-origin frame can reach its parent's handler, and the page itself has no frames.
  // Everything used later is taken now, before any script of the page can replace it.
  return R"JS((() => {
  const handlers = window.webkit && window.webkit.messageHandlers;
  const real = handlers && handlers.vorn;
  if (!real) return;
  const proto = Object.getPrototypeOf(real);
  const post = proto.postMessage;
  const apply = Reflect.apply, stringify = JSON.stringify, toText = String;
  const self = window, inTop = window === window.top;
  const lengthOf = (Object.getOwnPropertyDescriptor(self, 'length') ||
    Object.getOwnPropertyDescriptor(Object.getPrototypeOf(self), 'length') || {}).get;
  const framed = () => !inTop || !lengthOf || apply(lengthOf, self, []) !== 0;
  Object.defineProperty(proto, 'postMessage', {
    value: function postMessage(text) {
      const message = framed() ? stringify({ frame: 'sub', message: toText(text) }) : text;
      return apply(post, this, [message]);
    },
    writable: false,
    configurable: false,
  });
})();
)JS";
}

}  // namespace vorn::gtk
