#pragma once
// Owners for GLib handles: a GObject reference, a boxed value, a GError, a g_free'd string, a variant, a
// main-loop source. Each is an Owned handle released by the library's own function.
#include <glib-object.h>

#include <utility>

#include "core/owned.h"

namespace vorn::gtk {

// Takes over a reference the caller owns (a full-transfer return, or a floating ref already sunk).
template <class T>
using GObjectPtr = Owned<T, g_object_unref>;

// A new reference to an object someone else owns.
template <class T>
GObjectPtr<T> retain(T* object) {
  return GObjectPtr<T>(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

using GErrorPtr = Owned<GError, g_error_free>;
using GCharPtr = Owned<char, g_free>;
// Takes over a variant reference the caller owns; a floating one is sunk first (g_variant_ref_sink).
using GVariantPtr = Owned<GVariant, g_variant_unref>;

// The out-parameter of a GLib call that may fail: `call(..., GErrorOut(error))` leaves the error, if
// any, in `error`.
class GErrorOut {
 public:
  explicit GErrorOut(GErrorPtr& owner) : owner_(owner) {}
  ~GErrorOut() { owner_.reset(raw_); }
  GErrorOut(const GErrorOut&) = delete;
  GErrorOut& operator=(const GErrorOut&) = delete;
  operator GError**() { return &raw_; }

 private:
  GErrorPtr& owner_;
  GError* raw_ = nullptr;
};

// A source attached to the default main context, removed when its owner goes unless it has ended by
// itself first (its callback returned G_SOURCE_REMOVE and the owner was told with `ended`).
class SourceId {
 public:
  SourceId() = default;
  explicit SourceId(guint id) : id_(id) {}
  SourceId(SourceId&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  SourceId& operator=(SourceId&& other) noexcept {
    if (this != &other) {
      reset();
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  SourceId(const SourceId&) = delete;
  SourceId& operator=(const SourceId&) = delete;
  ~SourceId() { reset(); }

  explicit operator bool() const { return id_ != 0; }
  // The source has removed itself: nothing is left to remove.
  void ended() { id_ = 0; }
  void reset() {
    if (id_ != 0) g_source_remove(std::exchange(id_, 0));
  }

 private:
  guint id_ = 0;
};

}  // namespace vorn::gtk
