#pragma once
// The one owner of a C library handle: a std::unique_ptr that gives the handle back with the library's
// own release function (an unref, a free, a disconnect).
#include <memory>

namespace vorn {

template <auto Release>
struct ReleaseWith {
  template <class T>
  void operator()(T* handle) const noexcept {
    Release(handle);
  }
};

template <class T, auto Release>
using Owned = std::unique_ptr<T, ReleaseWith<Release>>;

}  // namespace vorn
