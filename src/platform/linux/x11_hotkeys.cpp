/*
 * Turns key combinations into passive key grabs on the X root window and routes the matching key
 * events back to their handlers. The constructor reads which modifier bits Num Lock and Scroll
 * Lock occupy, builds the distinct subsets of the three lock bits, and installs a GDK filter. bind
 * grabs the key once per subset inside an error trap, and unbind and the destructor release the
 * same subsets. The filter hands key events to dispatch, which strips the lock bits and matches
 * keycode and modifier mask against bindings_. variants_ is filled before the filter is installed
 * and is never changed afterwards.
 */
#include "platform/linux/x11_hotkeys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
// Xlib names its result type with a macro that would rewrite ours.
#undef Status

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "core/log.h"
#include "core/owned.h"
#include "platform/accelerator.h"

namespace vorn::gtk {
namespace {

// The modifier bit that a lock key sets, from the server's modifier map (0 when the key is unmapped).
unsigned lock_mask(Display* display, KeySym lock_key) {
  // A keysym with no keycode on this keyboard cannot sit in the modifier map, so its mask is 0 and
  // it adds nothing to ignored_ or to the variants.
  KeyCode code = XKeysymToKeycode(display, lock_key);
  if (code == 0) return 0;
  Owned<XModifierKeymap, XFreeModifiermap> owned(XGetModifierMapping(display));
  const XModifierKeymap* map = owned.get();
  unsigned mask = 0;
  // The map has 8 rows (Shift, Lock, Control, Mod1 to Mod5), each max_keypermod keycodes wide. The
  // first row that holds the keycode gives the bit: Num Lock in row 4 gives 1u << 4, which is
  // Mod2Mask. The outer loop stops once a bit is found.
  for (int mod = 0; mod < 8 && mask == 0; ++mod)
    for (int i = 0; i < map->max_keypermod; ++i)
      if (map->modifiermap[mod * map->max_keypermod + i] == code) {
        mask = 1u << mod;
        break;
      }
  return mask;
}

// A fixed translation of the portable flags to X core modifier bits: Alt to Mod1, Super to Mod4,
// AltGr to Mod5. Unlike lock_mask, it does not consult the server's modifier map.
unsigned x_modifiers(std::uint8_t modifiers) {
  unsigned mask = 0;
  if (modifiers & kShift) mask |= ShiftMask;
  if (modifiers & kControl) mask |= ControlMask;
  if (modifiers & kAlt) mask |= Mod1Mask;
  if (modifiers & kSuper) mask |= Mod4Mask;
  if (modifiers & kAltGr) mask |= Mod5Mask;
  return mask;
}

class X11Hotkeys final : public Hotkeys {
 public:
  X11Hotkeys(GdkDisplay* gdk_display, Display* display)
      : gdk_display_(gdk_display), display_(display), root_(DefaultRootWindow(display)) {
    unsigned num = lock_mask(display, XK_Num_Lock);
    unsigned scroll = lock_mask(display, XK_Scroll_Lock);
    std::array<unsigned, 3> locks{LockMask, num, scroll};
    // dispatch clears these bits from every event's state before comparing it with a binding.
    ignored_ = LockMask | num | scroll;
    // Every subset of the lock bits, each taken once.
    for (unsigned subset = 0; subset < 8; ++subset) {
      unsigned mask = 0;
      for (unsigned i = 0; i < 3; ++i)
        if (subset & (1u << i)) mask |= locks[i];
      if (std::find(variants_.begin(), variants_.end(), mask) == variants_.end()) variants_.push_back(mask);
    }
    // A null window makes the filter see events for every window before GDK handles them, which is
    // how key events on the root window reach dispatch.
    gdk_window_add_filter(nullptr, &X11Hotkeys::filter, this);
  }
  // The filter is removed before anything else, so no event can reach a half-destroyed object.
  // XFlush sends the queued ungrab requests now rather than at the connection's next flush.
  ~X11Hotkeys() override {
    gdk_window_remove_filter(nullptr, &X11Hotkeys::filter, this);
    for (const auto& [combo, binding] : bindings_) ungrab(binding.keycode, binding.mask);
    XFlush(display_);
  }
  X11Hotkeys(const X11Hotkeys&) = delete;
  X11Hotkeys& operator=(const X11Hotkeys&) = delete;

  bool is_bound(const KeyCombo& combo) const override { return bindings_.contains(combo); }

  // Fails on a combination that is already bound, on a key name XStringToKeysym does not know, and
  // on a keysym with no keycode here. Otherwise it grabs every variant and stores the binding.
  Status bind(const KeyCombo& combo, HotkeyHandler handler) override {
    if (bindings_.contains(combo)) return fail(fmt::format("Shortcut {} is already bound", describe(combo)));
    KeySym keysym = XStringToKeysym(combo.key.c_str());
    KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display_, keysym);
    if (keycode == 0) return fail(fmt::format("The key of shortcut {} is not on this keyboard", describe(combo)));
    unsigned mask = x_modifiers(combo.modifiers);

    // Grab errors come back asynchronously. The trap plus XSync collects them here instead of
    // passing them to GDK's error handling, and pop returns an error code, 0 when every variant
    // was grabbed.
    gdk_x11_display_error_trap_push(gdk_display_);
    for (unsigned variant : variants_)
      XGrabKey(display_, keycode, mask | variant, root_, False, GrabModeAsync, GrabModeAsync);
    XSync(display_, False);
    int error = gdk_x11_display_error_trap_pop(gdk_display_);
    if (error != 0) {
      // Part of the variants may have been grabbed before the refusal; release what is ours.
      gdk_x11_display_error_trap_push(gdk_display_);
      ungrab(keycode, mask);
      XSync(display_, False);
      gdk_x11_display_error_trap_pop_ignored(gdk_display_);
      // BadAccess is the server's answer when another client already holds a grab on the same key
      // and modifiers.
      if (error == BadAccess) return fail(fmt::format("Shortcut {} is taken by another application", describe(combo)));
      return fail(fmt::format("Shortcut {} could not be grabbed (X error {})", describe(combo), error));
    }
    // The stored mask has no lock bits; ungrab adds each variant back when releasing.
    bindings_.emplace(combo, Binding{keycode, mask, std::move(handler)});
    return {};
  }

  // Errors from the ungrab are trapped and ignored, so the binding is erased even if the server
  // refused the release.
  Status unbind(const KeyCombo& combo) override {
    auto it = bindings_.find(combo);
    if (it == bindings_.end()) return fail(fmt::format("Shortcut {} is not bound", describe(combo)));
    gdk_x11_display_error_trap_push(gdk_display_);
    ungrab(it->second.keycode, it->second.mask);
    XSync(display_, False);
    gdk_x11_display_error_trap_pop_ignored(gdk_display_);
    bindings_.erase(it);
    return {};
  }

 private:
  struct Binding {
    KeyCode keycode;
    unsigned mask;
    HotkeyHandler handler;
  };

  void ungrab(KeyCode keycode, unsigned mask) {
    for (unsigned variant : variants_) XUngrabKey(display_, keycode, mask | variant, root_);
  }

  // Exceptions must not unwind into GDK's C code, so anything a handler throws is logged and the
  // event is passed on. The event is removed only when a binding took it.
  static GdkFilterReturn filter(GdkXEvent* native, GdkEvent*, gpointer self) {
    try {
      auto* event = static_cast<XEvent*>(native);
      if (event->type != KeyPress && event->type != KeyRelease) return GDK_FILTER_CONTINUE;
      if (static_cast<X11Hotkeys*>(self)->dispatch(event->xkey)) return GDK_FILTER_REMOVE;
    } catch (const std::exception& e) {
      log::target("app_lib::shortcuts")->error("Shortcut handler failed: {}", e.what());
    } catch (...) {
      log::target("app_lib::shortcuts")->error("Shortcut handler failed");
    }
    return GDK_FILTER_CONTINUE;
  }

  // Only events on the root window count, since that is where the grabs are. The state keeps just
  // the five bits x_modifiers can produce, minus the lock bits. So Ctrl+Shift pressed with Num
  // Lock on (ControlMask|ShiftMask|Mod2Mask) matches a binding stored as ControlMask|ShiftMask.
  bool dispatch(const XKeyEvent& key) {
    if (key.window != root_) return false;
    unsigned state = key.state & ~ignored_ & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask | Mod5Mask);
    for (const auto& [combo, binding] : bindings_) {
      if (binding.keycode != key.keycode || binding.mask != state) continue;
      // The handler may rebind, which changes bindings_: call a copy.
      HotkeyHandler handler = binding.handler;
      // The combo is copied too, because a handler that unbinds can erase the map entry it refers
      // to.
      KeyCombo pressed = combo;
      handler(pressed, key.type == KeyPress ? KeyState::pressed : KeyState::released);
      // Returning right after the handler means the loop never goes on over a map the handler may
      // have changed.
      return true;
    }
    return false;
  }

  GdkDisplay* gdk_display_;
  Display* display_;
  Window root_;
  unsigned ignored_ = 0;
  std::vector<unsigned> variants_;
  // Keyed by combination, so each combination has at most one binding and one handler.
  std::map<KeyCombo, Binding> bindings_;
};

}  // namespace

// Uses GDK's default display connection, so the grabbed events arrive through GDK's own event
// handling and reach the filter.
Result<std::shared_ptr<Hotkeys>> make_x11_hotkeys() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display))
    return fail("Global shortcuts need an X11 display, and none is open");
  return std::make_shared<X11Hotkeys>(display, GDK_DISPLAY_XDISPLAY(display));
}

}  // namespace vorn::gtk
