#pragma once

#include <memory>
#include <type_traits>

namespace engine
{

// Base of everything a Ref<T> can point at. The life token expires when the object is deleted,
// so every Ref to it reads empty from then on.
class Trackable
{
public:
  Trackable() : _life(std::make_shared<char>(0)) {}
  Trackable(const Trackable&) : _life(std::make_shared<char>(0)) {}
  Trackable& operator=(const Trackable&) { return *this; }
  virtual ~Trackable() = default;

  std::weak_ptr<void> LifeToken() const { return _life; }

private:
  std::shared_ptr<char> _life;
};

// Non-owning handle. Reads as empty (nullptr) once its target has been deleted; never dangles.
template <class T> class Ref
{
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : _target(target)
  {
    if (target)
      _life = static_cast<const Trackable*>(target)->LifeToken();
  }
  Ref(T& target) : Ref(&target) {}

  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get())
  {
  }

  T* Get() const { return _life.expired() ? nullptr : _target; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsEmpty() const { return Get() == nullptr; }
  void Reset()
  {
    _target = nullptr;
    _life.reset();
  }

  // Two refs are equal when they designate the same live target (or are both empty).
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
  T* _target = nullptr;
  std::weak_ptr<void> _life;
};

// Casts a ref down the class tree; empty when the target is not a U.
template <class U, class T> Ref<U> RefCast(const Ref<T>& ref)
{
  return Ref<U>(dynamic_cast<U*>(ref.Get()));
}

} // namespace engine
