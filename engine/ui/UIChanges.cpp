/*
 * Holds the change count in a relaxed atomic: no bump is lost, no other memory ordered.
 */
#include "engine/ui/UIChanges.h"

#include <atomic>

namespace engine::ui
{
namespace
{
std::atomic<uint64_t> g_uiChanges{0};
}

uint64_t UIChanges()
{
  return g_uiChanges.load(std::memory_order_relaxed);
}

void NoteUIChange()
{
  g_uiChanges.fetch_add(1, std::memory_order_relaxed);
}

} // namespace engine::ui
