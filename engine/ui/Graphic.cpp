/*
 * Combines a graphic's own colour with its tint and with the panel groups found by walking up the
 * tree.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Object.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui
{

RectTransform* Graphic::rectTransform() const
{
  return GetComponent<RectTransform>();
}

Color Graphic::RenderColor() const
{
  Color c = Multiply(color, tint);
  // The groups are resolved afresh on every call, so nothing needs invalidating here.
  c.a *= ResolveGroups(object()).alpha;
  return c;
}

Color Multiply(const Color& a, const Color& b)
{
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

} // namespace engine::ui
