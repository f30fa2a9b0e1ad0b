#pragma once

// Counts the program's heap allocations, for benchmarks that report allocations per operation.
// It replaces the global allocation functions, so include it in exactly one file of a program.

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench
{
inline std::atomic<long> g_allocations{0};

// Allocations so far.
inline long Allocations()
{
  return g_allocations.load(std::memory_order_relaxed);
}
} // namespace bench

// GCC pairs the inlined free() with the new-expressions it replaces and warns; the pairing is
// right by construction here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
  bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
  std::free(p);
}
