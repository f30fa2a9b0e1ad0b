/*
 * Derives a component's kind bits with dynamic_cast and keeps them in a per-thread list keyed by
 * concrete type, so the casts run once per type rather than on every call.
 */
#include "engine/ui/ComponentKind.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <typeinfo>
#include <utility>
#include <vector>

namespace engine::ui
{

uint8_t KindOf(const Component& c)
{
  // A program has a few dozen component types: a short list beats hashing.
  thread_local std::vector<std::pair<const char*, uint8_t>> kinds;
  // The search compares the address of the name, not its text; a second address for the same type
  // would merely add another entry with equal bits.
  const char* name = typeid(c).name();
  for (const auto& [known, kind] : kinds)
    if (known == name)
      return kind;
  uint8_t kind = 0;
  kind |= dynamic_cast<const RectTransform*>(&c) ? kRectKind : 0;
  kind |= dynamic_cast<const Canvas*>(&c) ? kCanvasKind : 0;
  kind |= dynamic_cast<const PanelGroup*>(&c) ? kGroupKind : 0;
  kind |= dynamic_cast<const Graphic*>(&c) ? kGraphicKind : 0;
  kind |= dynamic_cast<const Selectable*>(&c) ? kSelectableKind : 0;
  kind |= dynamic_cast<const LayoutGroup*>(&c) ? kLayoutKind : 0;
  kinds.emplace_back(name, kind);
  return kind;
}

} // namespace engine::ui
