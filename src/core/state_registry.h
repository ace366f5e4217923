#pragma once
// Shared state kept by type for the life of the process, as the commands obtain it.
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

namespace vorn {

class StateRegistry {
 public:
  // Registers value under T; a type already registered keeps its first value.
  template <class T>
  T& manage(std::shared_ptr<T> value) {
    std::lock_guard lock(mutex_);
    auto [it, inserted] = items_.try_emplace(std::type_index(typeid(T)), std::move(value));
    return *static_cast<T*>(it->second.get());
  }

  template <class T, class... Args>
  T& emplace(Args&&... args) {
    return manage<T>(std::make_shared<T>(std::forward<Args>(args)...));
  }

  // The registered value, or nullptr before it is registered.
  template <class T>
  T* get() const {
    std::lock_guard lock(mutex_);
    auto it = items_.find(std::type_index(typeid(T)));
    return it == items_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  template <class T>
  std::shared_ptr<T> shared() const {
    std::lock_guard lock(mutex_);
    auto it = items_.find(std::type_index(typeid(T)));
    return it == items_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::type_index, std::shared_ptr<void>> items_;
};

}  // namespace vorn
