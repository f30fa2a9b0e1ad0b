#pragma once

namespace vela
{

// Base of the SDK's plain singletons. Instance() creates the one T on first access through T's
// non-public parameterless constructor (declare `friend class AutoSingleton<T>;`), exactly once
// per process even when first reached from several threads; it is never recreated.
template <class T> class AutoSingleton
{
public:
  static T& Instance()
  {
    static T instance;
    return instance;
  }

  AutoSingleton(const AutoSingleton&) = delete;
  AutoSingleton& operator=(const AutoSingleton&) = delete;

protected:
  AutoSingleton() = default;
  ~AutoSingleton() = default;
};

} // namespace vela
