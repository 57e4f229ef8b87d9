// A checked reference to an object or component: reads as null once its target is gone.
#pragma once
#include <memory>

namespace engine {

// Every object and component carries a life token; a Ref watches it, so a reference
// to something destroyed is a plain null instead of a dangling pointer.
using LifeToken = std::shared_ptr<const char>;

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* ptr, const LifeToken& token) : ptr_(ptr), token_(token) {}
  template <class U>
  Ref(const Ref<U>& other) : ptr_(other.rawPointer()), token_(other.token()) {}

  T* get() const { return token_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void reset() {
    ptr_ = nullptr;
    token_.reset();
  }

  T* rawPointer() const { return ptr_; }
  const std::weak_ptr<const char>& token() const { return token_; }

 private:
  template <class U>
  friend class Ref;
  Ref(T* ptr, std::weak_ptr<const char> token) : ptr_(ptr), token_(std::move(token)) {}
  T* ptr_ = nullptr;
  std::weak_ptr<const char> token_;
};

// Makes a Ref<T> from anything that exposes lifeToken().
template <class T>
Ref<T> refTo(T* ptr) {
  if (!ptr) return {};
  return Ref<T>(ptr, ptr->lifeToken());
}

}  // namespace engine
