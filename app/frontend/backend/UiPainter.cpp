#include "app/frontend/backend/UiPainter.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/ui/TapProgress.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <imgui.h>
#include <ostream>
#include <string_view>

namespace app
{
namespace
{
using engine::Color;
using engine::Vec2;
using engine::ui::Image;
using engine::ui::UIDrawItem;

constexpr const char* kBoldFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kRegularFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr std::array<float, 3> kBoldSizes{22.0f, 44.0f, 88.0f};
constexpr std::array<float, 2> kRegularSizes{22.0f, 44.0f};

// Corner radius of rounded elements, in engine screen pixels.
constexpr float kCornerRadius = 30.0f;
// How far a button's shadow drops below it, in engine screen pixels.
constexpr float kShadowDrop = 7.0f;

const ImWchar* GlyphRanges()
{
  // Latin-1 plus the punctuation game texts use (dashes, quotes, bullet, ellipsis), the
  // multiplication sign included in Latin-1.
  static const ImWchar ranges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0};
  return ranges;
}

ImU32 ToIm(const Color& c, float alphaScale = 1.0f)
{
  const auto channel = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
  return ImGui::ColorConvertFloat4ToU32(
      ImVec4(channel(c.r), channel(c.g), channel(c.b), channel(c.a * alphaScale)));
}

Color Shade(const Color& c, float factor)
{
  return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

float Luminance(const Color& c)
{
  return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

ImVec2 Im(const Vec2& v)
{
  return {v.x, v.y};
}

ImVec2 operator+(const ImVec2& a, const ImVec2& b)
{
  return {a.x + b.x, a.y + b.y};
}
ImVec2 operator-(const ImVec2& a, const ImVec2& b)
{
  return {a.x - b.x, a.y - b.y};
}
ImVec2 operator*(const ImVec2& a, float s)
{
  return {a.x * s, a.y * s};
}

// One item of the draw list in window coordinates.
struct Quad
{
  // Bottom left, top left, top right, bottom right (as the engine gives them), y down.
  std::array<ImVec2, 4> corners;
  ImVec2 min;
  ImVec2 max;
  bool axisAligned = false;

  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  ImVec2 center() const { return (min + max) * 0.5f; }
};

Quad MakeQuad(const UIDrawItem& item, const Viewport& viewport)
{
  Quad q;
  for (size_t i = 0; i < 4; ++i)
    q.corners[i] = Im(viewport.ScreenToWindow(item.screenCorners[i]));
  q.min = q.max = q.corners[0];
  for (const ImVec2& c : q.corners)
  {
    q.min = {std::min(q.min.x, c.x), std::min(q.min.y, c.y)};
    q.max = {std::max(q.max.x, c.x), std::max(q.max.y, c.y)};
  }
  const auto near = [](float a, float b) { return std::abs(a - b) < 0.5f; };
  const auto& [bl, tl, tr, br] = q.corners;
  q.axisAligned = near(bl.x, tl.x) && near(tr.x, br.x) && near(tl.y, tr.y) && near(bl.y, br.y) &&
                  tl.y < bl.y && bl.x < br.x;
  return q;
}

// The element's local rectangle point mapped into the quad (the quad is the rectangle's image).
ImVec2 LocalToWindow(const Quad& q, const engine::ui::Rect& r, const Vec2& p)
{
  const float u = r.width != 0.0f ? (p.x - r.x) / r.width : 0.0f;
  const float v = r.height != 0.0f ? (p.y - r.y) / r.height : 0.0f;
  const auto& [bl, tl, tr, br] = q.corners;
  return bl + (br - bl) * u + (tl - bl) * v;
}

enum class Outline
{
  Square, // full-screen backgrounds, dims
  Rounded,
  Disc, // square elements: cells, tool buttons, icons, rings
};

struct Style
{
  Outline outline = Outline::Square;
  float rounding = 0.0f;
};

Style StyleOf(const Quad& q, const Viewport& viewport)
{
  Style s;
  if (!q.axisAligned)
    return s;
  const ImVec2 screen = Im(viewport.size());
  if (q.width() >= 0.9f * screen.x && q.height() >= 0.9f * screen.y)
    return s;
  const float side = std::min(q.width(), q.height());
  if (std::abs(q.width() - q.height()) <= 0.04f * std::max(q.width(), q.height()))
  {
    s.outline = Outline::Disc;
    s.rounding = side * 0.5f;
    return s;
  }
  s.outline = Outline::Rounded;
  s.rounding = std::min(side * 0.5f, kCornerRadius * viewport.scale());
  return s;
}

void FillShape(ImDrawList& list, const Quad& q, const Style& style, ImU32 color,
               ImVec2 offset = {0.0f, 0.0f})
{
  if (style.outline == Outline::Disc)
  {
    list.AddCircleFilled(q.center() + offset, q.width() * 0.5f, color);
    return;
  }
  if (q.axisAligned)
  {
    list.AddRectFilled(q.min + offset, q.max + offset, color, style.rounding);
    return;
  }
  const auto& [bl, tl, tr, br] = q.corners;
  list.AddQuadFilled(bl + offset, tl + offset, tr + offset, br + offset, color);
}

// A fan around points[0], drawn as plain triangles (the shape may be concave, e.g. a pie past
// half).
void FillFan(ImDrawList& list, const std::vector<ImVec2>& points, ImU32 color)
{
  if (points.size() < 3)
    return;
  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  const int triangles = static_cast<int>(points.size()) - 2;
  list.PrimReserve(triangles * 3, triangles * 3);
  for (size_t i = 1; i + 1 < points.size(); ++i)
  {
    list.PrimVtx(points[0], uv, color);
    list.PrimVtx(points[i], uv, color);
    list.PrimVtx(points[i + 1], uv, color);
  }
}

// A radial fill of a disc: the engine's pie polygon (centre first, then its rim on the
// rectangle's border) turned into a circular sector by angle.
std::vector<ImVec2> DiscSector(const std::vector<ImVec2>& pie, const ImVec2& center, float radius)
{
  std::vector<ImVec2> out{center};
  if (pie.size() < 3)
    return out;
  constexpr float kStep = 5.0f * 3.14159265f / 180.0f;
  float previous = std::atan2(pie[1].y - center.y, pie[1].x - center.x);
  out.push_back({center.x + std::cos(previous) * radius, center.y + std::sin(previous) * radius});
  for (size_t i = 2; i < pie.size(); ++i)
  {
    const float angle = std::atan2(pie[i].y - center.y, pie[i].x - center.x);
    float delta = angle - previous;
    while (delta > 3.14159265f)
      delta -= 2.0f * 3.14159265f;
    while (delta < -3.14159265f)
      delta += 2.0f * 3.14159265f;
    const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(delta) / kStep)));
    for (int s = 1; s <= steps; ++s)
    {
      const float a = previous + delta * static_cast<float>(s) / static_cast<float>(steps);
      out.push_back({center.x + std::cos(a) * radius, center.y + std::sin(a) * radius});
    }
    previous = angle;
  }
  return out;
}

// The control whose look this graphic carries (it is the control's target graphic), if any.
const engine::ui::Selectable* ControlOf(const engine::ui::Graphic& graphic)
{
  for (const auto* s : graphic.object().GetComponents<engine::ui::Selectable>())
  {
    const engine::ui::Graphic* target = s->targetGraphic.Get();
    if (s->IsActiveAndEnabled() && (target == &graphic || !target))
      return s;
  }
  return nullptr;
}

// A control switched off (its own switch, not a panel's) and the labels on it look greyed out.
bool SwitchedOff(const engine::ui::Selectable* control)
{
  return control && !control->interactable;
}

bool OnSwitchedOffControl(const engine::ui::Graphic& graphic)
{
  for (const engine::Object* o = &graphic.object(); o; o = o->parent())
    for (const auto* s : o->GetComponents<engine::ui::Selectable>())
      if (s->IsActiveAndEnabled())
        return !s->interactable;
  return false;
}

Color Greyed(const Color& c)
{
  const float grey = 0.35f + 0.3f * Luminance(c);
  return {grey, grey, grey, c.a * 0.7f};
}

void PaintCoin(ImDrawList& list, const Quad& q, const Color& c)
{
  const ImVec2 center = q.center();
  const float r = std::min(q.width(), q.height()) * 0.5f;
  list.AddCircleFilled(center + ImVec2(0.0f, r * 0.08f), r, ToIm(Shade(c, 0.55f), 0.8f));
  list.AddCircleFilled(center, r, ToIm(Shade(c, 0.78f)));
  list.AddCircleFilled(center, r * 0.8f, ToIm(c));
  list.AddCircle(center, r * 0.62f, ToIm(Shade(c, 0.8f)), 0, std::max(1.5f, r * 0.08f));
  list.AddRectFilled(center - ImVec2(r * 0.09f, r * 0.34f), center + ImVec2(r * 0.09f, r * 0.34f),
                     ToIm(Shade(c, 0.8f)), r * 0.09f);
  list.AddCircleFilled(center - ImVec2(r * 0.38f, r * 0.38f), r * 0.14f,
                       ToIm(Color(1, 1, 1, 0.55f * c.a)));
}

void PaintCheckmark(ImDrawList& list, const Quad& q, const Color& c)
{
  const ImVec2 center = q.center();
  const float r = std::min(q.width(), q.height()) * 0.5f;
  list.AddCircleFilled(center, r, ToIm(c));
  const ImVec2 tick[3] = {center + ImVec2(-0.45f * r, 0.02f * r),
                          center + ImVec2(-0.12f * r, 0.34f * r),
                          center + ImVec2(0.48f * r, -0.32f * r)};
  list.AddPolyline(tick, 3, ToIm(Color(1, 1, 1, c.a)), 0, std::max(2.0f, r * 0.2f));
}

Color Tinted(const Color& art, const Color& tint)
{
  return {art.r * tint.r, art.g * tint.g, art.b * tint.b, art.a * tint.a};
}

// The tool pictures, drawn in a unit square (x right, y down, -1..1) fitted into the element.
struct IconFrame
{
  ImVec2 center;
  float r;
  ImVec2 operator()(float x, float y) const { return {center.x + x * r, center.y + y * r}; }
};

void PaintLanceIcon(ImDrawList& list, const Quad& q, const Color& tint)
{
  const IconFrame at{q.center(), std::min(q.width(), q.height()) * 0.5f};
  const ImU32 steel = ToIm(Tinted({0.80f, 0.84f, 0.90f, 1.0f}, tint));
  const ImU32 edge = ToIm(Tinted({0.36f, 0.40f, 0.47f, 1.0f}, tint));
  const ImU32 grip = ToIm(Tinted({0.16f, 0.42f, 0.82f, 1.0f}, tint));
  // The blade: a leaf from the bolster to the point, its cutting edge below.
  const ImVec2 blade[] = {at(0.02f, -0.02f), at(0.30f, -0.40f), at(0.70f, -0.72f),
                          at(0.48f, -0.30f), at(0.18f, 0.10f)};
  list.AddConvexPolyFilled(blade, 5, steel);
  list.AddPolyline(blade, 5, edge, ImDrawFlags_Closed, std::max(1.0f, at.r * 0.05f));
  list.AddLine(at(-0.66f, 0.70f), at(0.06f, 0.02f), grip, at.r * 0.26f);
  list.AddCircleFilled(at(-0.66f, 0.70f), at.r * 0.13f, grip);
}

void PaintNeedleIcon(ImDrawList& list, const Quad& q, const Color& tint)
{
  const IconFrame at{q.center(), std::min(q.width(), q.height()) * 0.5f};
  const ImU32 steel = ToIm(Tinted({0.55f, 0.60f, 0.68f, 1.0f}, tint));
  const ImU32 thread = ToIm(Tinted({0.20f, 0.62f, 0.36f, 1.0f}, tint));
  // A curved surgical needle, its thread trailing from the eye in a loose wave.
  list.PathArcTo(at(0.0f, 0.15f), at.r * 0.62f, 3.14159265f * 1.05f, 3.14159265f * 1.95f, 24);
  list.PathStroke(steel, 0, at.r * 0.16f);
  list.AddCircleFilled(at(-0.61f, 0.05f), at.r * 0.1f, steel);
  const ImVec2 wave[] = {at(0.61f, 0.05f), at(0.55f, 0.45f), at(0.2f, 0.62f), at(-0.2f, 0.5f),
                         at(-0.5f, 0.72f)};
  list.AddPolyline(wave, 5, thread, 0, at.r * 0.09f);
}

// A flat colour of the tool art under the element's tint.
struct Ink
{
  Color tint;
  ImU32 operator()(float r, float g, float b, float a = 1.0f) const
  {
    return ToIm(Tinted({r, g, b, a}, tint));
  }
};

void PaintStaplesIcon(ImDrawList& list, const Quad& q, const Color& tint)
{
  const IconFrame at{q.center(), std::min(q.width(), q.height()) * 0.5f};
  const Ink ink{tint};
  // A stapler's head over a closed cut, two staples bridging it.
  list.AddRectFilled(at(-0.72f, -0.78f), at(0.72f, -0.30f), ink(0.16f, 0.42f, 0.82f), at.r * 0.2f);
  list.AddRectFilled(at(-0.22f, -0.30f), at(0.22f, -0.12f), ink(0.36f, 0.40f, 0.47f));
  list.AddLine(at(-0.8f, 0.42f), at(0.8f, 0.42f), ink(0.78f, 0.25f, 0.25f), at.r * 0.08f);
  for (float x : {-0.42f, 0.34f})
  {
    const ImVec2 staple[] = {at(x, 0.62f), at(x, 0.20f), at(x + 0.26f, 0.20f),
                             at(x + 0.26f, 0.62f)};
    list.AddPolyline(staple, 4, ink(0.55f, 0.60f, 0.68f), 0, at.r * 0.1f);
  }
}

void PaintCottonIcon(ImDrawList& list, const Quad& q, const Color& tint)
{
  const IconFrame at{q.center(), std::min(q.width(), q.height()) * 0.5f};
  const Ink ink{tint};
  // A fluffy pad of cotton: overlapping puffs with a soft shade under them.
  const std::array<std::array<float, 3>, 6> puffs{{{-0.42f, 0.12f, 0.34f},
                                                   {0.0f, -0.10f, 0.40f},
                                                   {0.42f, 0.10f, 0.34f},
                                                   {-0.20f, 0.30f, 0.32f},
                                                   {0.22f, 0.32f, 0.32f},
                                                   {0.0f, 0.18f, 0.36f}}};
  for (const auto& [x, y, r] : puffs)
    list.AddCircleFilled(at(x, y + 0.07f), at.r * r, ink(0.62f, 0.68f, 0.78f));
  for (const auto& [x, y, r] : puffs)
    list.AddCircleFilled(at(x, y), at.r * r, ink(0.97f, 0.97f, 1.0f));
  list.AddCircleFilled(at(-0.1f, -0.2f), at.r * 0.12f, ink(1.0f, 1.0f, 1.0f));
}

void PaintShaverIcon(ImDrawList& list, const Quad& q, const Color& tint)
{
  const IconFrame at{q.center(), std::min(q.width(), q.height()) * 0.5f};
  const Ink ink{tint};
  // A safety razor: a head across the top, a handle down the middle.
  list.AddLine(at(0.0f, -0.30f), at(0.0f, 0.82f), ink(0.16f, 0.42f, 0.82f), at.r * 0.24f);
  list.AddRectFilled(at(-0.70f, -0.72f), at(0.70f, -0.30f), ink(0.36f, 0.40f, 0.47f), at.r * 0.12f);
  list.AddRectFilled(at(-0.62f, -0.60f), at(0.62f, -0.44f), ink(0.85f, 0.88f, 0.93f));
}

void PaintPliersIcon(ImDrawList& list, const Quad& q, const Color& tint)
{
  const IconFrame at{q.center(), std::min(q.width(), q.height()) * 0.5f};
  const Ink ink{tint};
  const ImU32 steel = ink(0.55f, 0.60f, 0.68f);
  const ImU32 grip = ink(0.16f, 0.42f, 0.82f);
  // Two crossed arms: long grips below the pivot, short jaws above it.
  list.AddLine(at(-0.14f, -0.82f), at(0.22f, 0.0f), steel, at.r * 0.13f);
  list.AddLine(at(0.14f, -0.82f), at(-0.22f, 0.0f), steel, at.r * 0.13f);
  list.AddLine(at(0.22f, 0.0f), at(-0.48f, 0.82f), grip, at.r * 0.2f);
  list.AddLine(at(-0.22f, 0.0f), at(0.48f, 0.82f), grip, at.r * 0.2f);
  list.AddCircleFilled(at(0.0f, -0.1f), at.r * 0.13f, ink(0.36f, 0.40f, 0.47f));
}

void PaintHandIcon(ImDrawList& list, const Quad& q, const Color& tint)
{
  const IconFrame at{q.center(), std::min(q.width(), q.height()) * 0.5f};
  const Ink ink{tint};
  const ImU32 glove = ink(0.45f, 0.72f, 0.90f);
  // A gloved hand, palm up: the palm, four fingers and a thumb to the side.
  list.AddRectFilled(at(-0.42f, -0.12f), at(0.42f, 0.70f), glove, at.r * 0.3f);
  const std::array<std::array<float, 2>, 4> fingers{
      {{-0.32f, -0.52f}, {-0.11f, -0.72f}, {0.11f, -0.70f}, {0.32f, -0.50f}}};
  for (const auto& [x, top] : fingers)
    list.AddLine(at(x, top), at(x, 0.1f), glove, at.r * 0.19f);
  list.AddLine(at(-0.40f, 0.34f), at(-0.74f, -0.06f), glove, at.r * 0.2f);
  list.AddLine(at(-0.42f, 0.82f), at(0.42f, 0.82f), ink(0.28f, 0.52f, 0.72f), at.r * 0.22f);
}

void PaintSuctionIcon(ImDrawList& list, const Quad& q, const Color& tint)
{
  const IconFrame at{q.center(), std::min(q.width(), q.height()) * 0.5f};
  const Ink ink{tint};
  // A suction tip on its tube, a drop drawn into its mouth.
  const ImVec2 tube[] = {at(0.78f, 0.80f), at(0.40f, 0.66f), at(0.16f, 0.30f), at(-0.30f, -0.36f)};
  list.AddPolyline(tube, 4, ink(0.72f, 0.80f, 0.86f), 0, at.r * 0.22f);
  list.AddLine(at(-0.30f, -0.36f), at(-0.56f, -0.72f), ink(0.36f, 0.40f, 0.47f), at.r * 0.16f);
  list.AddCircleFilled(at(-0.70f, -0.52f), at.r * 0.12f, ink(0.46f, 0.72f, 0.22f));
  list.AddCircleFilled(at(-0.38f, -0.84f), at.r * 0.08f, ink(0.46f, 0.72f, 0.22f));
}

void PaintSyringeIcon(ImDrawList& list, const Quad& q, const Color& tint)
{
  const IconFrame at{q.center(), std::min(q.width(), q.height()) * 0.5f};
  const Ink ink{tint};
  // A syringe lying corner to corner: plunger, barrel with its dose, needle.
  list.AddLine(at(0.80f, 0.80f), at(0.46f, 0.46f), ink(0.36f, 0.40f, 0.47f), at.r * 0.12f);
  list.AddLine(at(0.64f, 0.34f), at(0.34f, 0.64f), ink(0.36f, 0.40f, 0.47f), at.r * 0.12f);
  list.AddLine(at(0.40f, 0.40f), at(-0.36f, -0.36f), ink(0.86f, 0.90f, 0.95f), at.r * 0.34f);
  list.AddLine(at(0.05f, 0.05f), at(-0.32f, -0.32f), ink(0.30f, 0.70f, 0.95f), at.r * 0.22f);
  list.AddLine(at(-0.36f, -0.36f), at(-0.84f, -0.84f), ink(0.55f, 0.60f, 0.68f), at.r * 0.06f);
}

void PaintBoneIcon(ImDrawList& list, const Quad& q, const Color& tint)
{
  const IconFrame at{q.center(), std::min(q.width(), q.height()) * 0.5f};
  const Ink ink{tint};
  const ImU32 outline = ink(0.62f, 0.56f, 0.44f);
  const ImU32 bone = ink(0.97f, 0.94f, 0.84f);
  // A bone across the square: a shaft with two knobs at each end, outlined then filled.
  for (const auto& [colour, grow] : {std::pair{outline, 0.08f}, std::pair{bone, 0.0f}})
  {
    list.AddLine(at(-0.5f, 0.5f), at(0.5f, -0.5f), colour, at.r * (0.26f + 2.0f * grow));
    for (const auto& [x, y] : std::array<std::array<float, 2>, 4>{
             {{-0.72f, 0.44f}, {-0.44f, 0.72f}, {0.72f, -0.44f}, {0.44f, -0.72f}}})
      list.AddCircleFilled(at(x, y), at.r * (0.2f + grow), colour);
  }
}

void PaintOrganIcon(ImDrawList& list, const Quad& q, const Color& tint)
{
  const IconFrame at{q.center(), std::min(q.width(), q.height()) * 0.5f};
  const Ink ink{tint};
  constexpr float kPi = 3.14159265f;
  // A kidney: a bean (a thick arc with round ends) curled about its hilum on the right, where its
  // artery, vein and ureter leave it.
  const ImVec2 bend = at(0.42f, 0.0f);
  const float arc = at.r * 0.68f;
  const float from = kPi * 0.70f;
  const float to = kPi * 1.30f;
  const auto end = [&](float angle)
  { return ImVec2(bend.x + std::cos(angle) * arc, bend.y + std::sin(angle) * arc); };
  const auto bean = [&](ImU32 colour, float thickness)
  {
    list.PathArcTo(bend, arc, from, to, 24);
    list.PathStroke(colour, 0, thickness);
    list.AddCircleFilled(end(from), thickness * 0.5f, colour, 20);
    list.AddCircleFilled(end(to), thickness * 0.5f, colour, 20);
  };
  list.AddLine(at(0.06f, -0.08f), at(0.86f, -0.46f), ink(0.80f, 0.14f, 0.14f), at.r * 0.14f);
  list.AddLine(at(0.06f, 0.02f), at(0.88f, -0.12f), ink(0.28f, 0.34f, 0.78f), at.r * 0.15f);
  list.AddLine(at(0.06f, 0.12f), at(0.58f, 0.86f), ink(0.92f, 0.86f, 0.62f), at.r * 0.09f);
  bean(ink(0.36f, 0.08f, 0.08f), at.r * 0.74f);
  bean(ink(0.72f, 0.22f, 0.20f), at.r * 0.60f);
  // A sheen along the outer curve.
  list.PathArcTo(bend, arc + at.r * 0.14f, kPi * 0.86f, kPi * 1.10f, 12);
  list.PathStroke(ink(0.93f, 0.55f, 0.50f), 0, at.r * 0.10f);
}

using IconPainter = void (*)(ImDrawList&, const Quad&, const Color&);

// The tool pictures by the sprite name's stem ("ToolIconLance", "ToolIconLanceActivated", ...).
IconPainter ToolIcon(const std::string& sprite)
{
  static const std::array<std::pair<std::string_view, IconPainter>, 11> kIcons{{
      {"ToolIconLance", PaintLanceIcon},
      {"ToolIconNeedle", PaintNeedleIcon},
      {"ToolIconStaples", PaintStaplesIcon},
      {"ToolIconCotton", PaintCottonIcon},
      {"ToolIconShaver", PaintShaverIcon},
      {"ToolIconPliers", PaintPliersIcon},
      {"ToolIconHand", PaintHandIcon},
      {"ToolIconSuction", PaintSuctionIcon},
      {"ToolIconSyringe", PaintSyringeIcon},
      {"ToolIconBone", PaintBoneIcon},
      {"ToolIconOrgan", PaintOrganIcon},
  }};
  for (const auto& [stem, painter] : kIcons)
    if (sprite.starts_with(stem))
      return painter;
  return nullptr;
}

// The video upgrade's face, apart from the coin upgrade's.
constexpr Color kVideoFace{0.55f, 0.30f, 0.88f, 1.0f};

// A play symbol: a white triangle in a rounded screen, centred in the element.
void PaintPlaySymbol(ImDrawList& list, const Quad& q, const Color& c, ImVec2 lift)
{
  const ImVec2 center = q.center() + lift;
  const float r = std::min(q.width(), q.height()) * 0.32f;
  list.AddRect(center - ImVec2(r * 1.45f, r), center + ImVec2(r * 1.45f, r), ToIm(c), r * 0.35f, 0,
               std::max(2.0f, r * 0.16f));
  list.AddTriangleFilled(center + ImVec2(-0.42f * r, -0.6f * r),
                         center + ImVec2(-0.42f * r, 0.6f * r), center + ImVec2(0.62f * r, 0.0f),
                         ToIm(c));
}

// A wrapped present: box, lid, ribbon cross and bow, in the image's colour.
void PaintGift(ImDrawList& list, const Quad& q, const Color& c)
{
  const IconFrame at{q.center(), std::min(q.width(), q.height()) * 0.5f};
  const ImU32 ribbon = ToIm(Color(0.92f, 0.18f, 0.30f, c.a));
  list.AddRectFilled(at(-0.70f, -0.20f), at(0.70f, 0.85f), ToIm(c), at.r * 0.08f);
  list.AddRectFilled(at(-0.82f, -0.45f), at(0.82f, -0.15f), ToIm(Shade(c, 1.12f)), at.r * 0.08f);
  list.AddRectFilled(at(-0.12f, -0.45f), at(0.12f, 0.85f), ribbon);
  list.AddCircle(at(-0.26f, -0.62f), at.r * 0.2f, ribbon, 0, std::max(2.0f, at.r * 0.1f));
  list.AddCircle(at(0.26f, -0.62f), at.r * 0.2f, ribbon, 0, std::max(2.0f, at.r * 0.1f));
  list.AddCircleFilled(at(0.0f, -0.5f), at.r * 0.1f, ribbon);
}

// The bow on the gift box's lid: two loops and a knot.
void PaintGiftBow(ImDrawList& list, const Quad& q, const Color& c)
{
  const ImVec2 center = q.center();
  const float w = q.width() * 0.25f;
  const float h = q.height() * 0.38f;
  const float thick = std::max(2.0f, h * 0.3f);
  const float loop = std::min(w, h);
  list.AddCircle(center - ImVec2(w, 0.0f), loop, ToIm(c), 0, thick);
  list.AddCircle(center + ImVec2(w, 0.0f), loop, ToIm(c), 0, thick);
  list.AddCircleFilled(center, h * 0.6f, ToIm(Shade(c, 0.8f)));
}

// A cell of the level strip: locked (a padlock), the current one (gold with a ring) or done
// (green; its tick is drawn by the done mark above it).
void PaintStageCell(ImDrawList& list, const Quad& q, const Color& c, std::string_view look)
{
  const IconFrame at{q.center(), std::min(q.width(), q.height()) * 0.5f};
  const float rounding = at.r * 0.3f;
  if (look == "UnitStageDone")
  {
    list.AddRectFilled(q.min, q.max, ToIm(Color(0.30f, 0.80f, 0.45f, c.a)), rounding);
    return;
  }
  if (look == "UnitStageCurrent")
  {
    list.AddRectFilled(q.min, q.max, ToIm(Color(1.0f, 0.84f, 0.30f, c.a)), rounding);
    list.AddRect(q.min, q.max, ToIm(Color(1, 1, 1, c.a)), rounding, 0,
                 std::max(2.0f, at.r * 0.14f));
    list.AddCircleFilled(at.center, at.r * 0.3f, ToIm(Color(1, 1, 1, c.a)));
    return;
  }
  list.AddRectFilled(q.min, q.max, ToIm(c), rounding);
  const ImU32 lock = ToIm(Shade(c, 0.6f));
  list.AddRectFilled(at(-0.45f, -0.05f), at(0.45f, 0.60f), lock, at.r * 0.1f);
  list.PathArcTo(at(0.0f, -0.1f), at.r * 0.3f, 3.14159265f, 2.0f * 3.14159265f, 12);
  list.PathStroke(lock, 0, std::max(2.0f, at.r * 0.13f));
  list.AddCircleFilled(at(0.0f, 0.25f), at.r * 0.1f, ToIm(c));
}

// The percentage ring's art: its fill amounts from the ring's empty to its full value draw the
// arc from nothing to the whole circle, clockwise from the top, so it agrees with the number.
void PaintProgressRing(ImDrawList& list, const Image& image, const Quad& q, const Color& c)
{
  const float span = TapProgress::kFullFill - TapProgress::kEmptyFill;
  const float done = std::clamp((image.fillAmount() - TapProgress::kEmptyFill) / span, 0.0f, 1.0f);
  if (done <= 0.0f)
    return;
  const float r = std::min(q.width(), q.height()) * 0.5f;
  constexpr float kTop = -0.5f * 3.14159265f;
  const int segments = std::max(2, static_cast<int>(std::ceil(done * 48.0f)));
  list.PathArcTo(q.center(), r * 0.82f, kTop, kTop + done * 2.0f * 3.14159265f, segments);
  list.PathStroke(ToIm(c), 0, r * 0.2f);
}

void PaintProgressRingTrack(ImDrawList& list, const Quad& q, const Color& c)
{
  const float r = std::min(q.width(), q.height()) * 0.5f;
  list.AddCircleFilled(q.center(), r, ToIm(c));
  list.AddCircle(q.center(), r * 0.82f, ToIm(Color(1, 1, 1, 0.28f * c.a)), 0, r * 0.2f);
}

void PaintImage(ImDrawList& list, const Image& image, const UIDrawItem& item, const Quad& q,
                const Viewport& viewport)
{
  const Color& c = item.color;
  const std::string& sprite = image.activeSprite().name;
  if (sprite == "ProgressRing")
    return PaintProgressRing(list, image, q, c);
  if (sprite == "ProgressRingTrack")
    return PaintProgressRingTrack(list, q, c);
  if (sprite == "Coin")
    return PaintCoin(list, q, c);
  if (sprite == "Checkmark")
    return PaintCheckmark(list, q, c);
  if (sprite == "Gift")
    return PaintGift(list, q, c);
  if (sprite == "GiftBow")
    return PaintGiftBow(list, q, c);
  if (sprite == "UnitStageLocked" || sprite == "UnitStageCurrent" || sprite == "UnitStageDone")
    return PaintStageCell(list, q, c, sprite);
  if (const IconPainter icon = ToolIcon(sprite))
  {
    if (!sprite.ends_with("Activated"))
      return icon(list, q, c);
    // The activated look: the icon on a disc of the image's colour, with a white rim.
    const float r = std::min(q.width(), q.height()) * 0.5f;
    list.AddCircleFilled(q.center(), r, ToIm(c));
    list.AddCircle(q.center(), r * 0.94f, ToIm(Color(1, 1, 1, c.a)), 0, std::max(1.5f, r * 0.08f));
    return icon(list, q, Color(1, 1, 1, c.a));
  }

  const Style style = StyleOf(q, viewport);
  const engine::ui::Selectable* control = ControlOf(image);
  // The floor upgrade: coins on the builder's colour (its coin is a child), a video on its own
  // colour with a play symbol.
  const bool videoUpgrade = sprite.starts_with("UpgradeVideo");
  const Color face = videoUpgrade ? Color(kVideoFace.r, kVideoFace.g, kVideoFace.b, c.a) : c;
  if (SwitchedOff(control))
  {
    // Flat and grey: no drop shadow to press, no sheen. A greyed upgrade is darker, so its
    // dimmed label (a price it cannot pay, "MAX") still reads.
    const Color grey = sprite.starts_with("Upgrade") ? Shade(Greyed(face), 0.7f) : Greyed(face);
    FillShape(list, q, style, ToIm(grey));
    if (videoUpgrade)
      PaintPlaySymbol(list, q, Color(1, 1, 1, 0.6f * c.a), {0.0f, 0.0f});
    return;
  }
  ImVec2 lift{0.0f, 0.0f};
  if (control && style.outline != Outline::Square)
  {
    const bool pressed = control->CurrentState() == engine::ui::SelectionState::Pressed;
    const float drop = kShadowDrop * viewport.scale();
    lift = ImVec2(0.0f, pressed ? drop * 0.6f : 0.0f);
    FillShape(list, q, style, ToIm(Shade(face, 0.55f), 0.9f), ImVec2(0.0f, drop));
  }

  if (image.type == engine::ui::ImageType::Simple)
  {
    FillShape(list, q, style, ToIm(face), lift);
    if (videoUpgrade)
      PaintPlaySymbol(list, q, Color(1, 1, 1, c.a), lift);
    if (control && style.outline == Outline::Rounded)
    {
      // A soft sheen over the top of a button.
      const ImVec2 top = q.min + lift;
      const ImVec2 bottom(q.max.x, q.min.y + q.height() * 0.48f);
      list.AddRectFilled(top, bottom + lift, ToIm(Color(1, 1, 1, 0.13f * c.a)), style.rounding,
                         ImDrawFlags_RoundCornersTop);
    }
    return;
  }

  const engine::ui::RectTransform* rect = image.rectTransform();
  if (!rect)
    return;
  const engine::ui::Rect local = rect->rect();
  const std::vector<Vec2> shape = image.VisibleShape();
  if (shape.size() < 3)
    return;
  std::vector<ImVec2> points;
  points.reserve(shape.size());
  for (const Vec2& p : shape)
    points.push_back(LocalToWindow(q, local, p) + lift);

  const auto method = image.fillMethod;
  const bool linear =
      method == engine::ui::FillMethod::Horizontal || method == engine::ui::FillMethod::Vertical;
  if (linear && q.axisAligned && points.size() == 4)
  {
    ImVec2 lo = points[0], hi = points[0];
    for (const ImVec2& p : points)
    {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const float rounding =
        style.outline == Outline::Square ? 0.0f : std::min(style.rounding, 0.5f * (hi.y - lo.y));
    list.AddRectFilled(lo, hi, ToIm(c), rounding);
    return;
  }
  if (method == engine::ui::FillMethod::Radial360 && style.outline == Outline::Disc)
  {
    // A whole fill comes as the plain rectangle, without the pie's centre: the whole disc.
    if (image.fillAmount() >= 1.0f)
      list.AddCircleFilled(q.center() + lift, q.width() * 0.5f, ToIm(c));
    else
      FillFan(list, DiscSector(points, points[0], q.width() * 0.5f), ToIm(c));
    return;
  }
  FillFan(list, points, ToIm(c));
}
} // namespace

void UiPainter::LoadFonts(ImGuiIO& io, std::ostream& err)
{
  const auto add = [&io](const char* path, float size)
  {
    ImFontConfig config;
    config.OversampleH = size > 40.0f ? 1 : 2;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    return io.Fonts->AddFontFromFileTTF(path, size, &config, GlyphRanges());
  };
  const auto readable = [](const char* path)
  {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
  };
  if (readable(kBoldFace))
    for (float size : kBoldSizes)
      if (ImFont* font = add(kBoldFace, size))
        _bold.push_back({font, size});
  if (readable(kRegularFace))
    for (float size : kRegularSizes)
      if (ImFont* font = add(kRegularFace, size))
        _regular.push_back({font, size});
  if (_bold.empty() && _regular.empty())
  {
    err << "stitchworks play: " << kBoldFace
        << " is missing (Debian package fonts-dejavu-core); using ImGui's built-in font\n";
    ImFont* font = io.Fonts->AddFontDefault();
    _bold.push_back({font, 13.0f});
  }
  if (_bold.empty())
    _bold = _regular;
  if (_regular.empty())
    _regular = _bold;
}

ImFont* UiPainter::Pick(bool bold, float pixelSize) const
{
  const auto& set = bold ? _bold : _regular;
  for (const SizedFont& f : set)
    if (f.size >= pixelSize * 0.9f)
      return f.font;
  return set.empty() ? ImGui::GetFont() : set.back().font;
}

void UiPainter::Paint(const engine::ui::UISystem& ui, ImDrawList& list,
                      const Viewport& viewport) const
{
  const ImVec2 clipMin = Im(viewport.origin());
  const ImVec2 clipMax = Im(viewport.origin() + viewport.size());
  list.PushClipRect(clipMin, clipMax, true);
  for (const UIDrawItem& item : ui.DrawList())
  {
    if (item.color.a <= 0.004f || !item.graphic)
      continue;
    const Quad q = MakeQuad(item, viewport);
    if (q.width() < 0.25f && q.height() < 0.25f)
      continue;
    if (const auto* text = dynamic_cast<const engine::ui::Text*>(item.graphic))
    {
      if (text->text.empty())
        continue;
      const engine::ui::RectTransform* rect = text->rectTransform();
      const float localHeight = rect ? rect->rect().height : 0.0f;
      const float edge =
          std::hypot(q.corners[1].x - q.corners[0].x, q.corners[1].y - q.corners[0].y);
      // Window units per canvas unit: the canvas scale, the element's own scale and the window's.
      const float unit =
          localHeight > 0.0f ? edge / localHeight : item.canvas->scaleFactor() * viewport.scale();
      const float size = static_cast<float>(text->fontSize) * unit;
      if (size < 1.0f)
        continue;
      const bool bold = text->fontStyle == engine::ui::FontStyle::Bold ||
                        text->fontStyle == engine::ui::FontStyle::BoldAndItalic;
      ImFont* font = Pick(bold, size);
      const float scale = size / font->FontSize;
      const float width = q.width();

      // Lines: hard breaks, then word wrap at the rectangle's width.
      std::vector<std::pair<const char*, const char*>> lines;
      const char* begin = text->text.data();
      const char* end = begin + text->text.size();
      for (const char* line = begin; line <= end;)
      {
        const char* stop = std::find(line, end, '\n');
        const char* cursor = line;
        while (text->wrap && width > 0.0f && cursor < stop)
        {
          const char* wrapAt = font->CalcWordWrapPositionA(scale, cursor, stop, width);
          if (wrapAt >= stop || wrapAt <= cursor)
            break;
          lines.emplace_back(cursor, wrapAt);
          cursor = wrapAt;
          while (cursor < stop && *cursor == ' ')
            ++cursor;
        }
        lines.emplace_back(cursor, stop);
        if (stop == end)
          break;
        line = stop + 1;
      }
      const Vec2 anchor = engine::ui::AnchorFraction(text->alignment);
      const float lineHeight = size;
      const float total = lineHeight * static_cast<float>(lines.size());
      float y = q.min.y + (q.height() - total) * (1.0f - anchor.y);
      const Color ink =
          OnSwitchedOffControl(*text) ? Color(1, 1, 1, 0.6f * item.color.a) : item.color;
      const bool shadowed = Luminance(ink) > 0.55f;
      const float drop = std::max(1.0f, size * 0.06f);
      for (const auto& [lb, le] : lines)
      {
        const float lineWidth = font->CalcTextSizeA(size, FLT_MAX, 0.0f, lb, le).x;
        const float x = q.min.x + (width - lineWidth) * anchor.x;
        if (shadowed)
          list.AddText(font, size, ImVec2(x, y + drop), ToIm(Color(0, 0, 0, 0.38f * ink.a)), lb,
                       le);
        list.AddText(font, size, ImVec2(x, y), ToIm(ink), lb, le);
        y += lineHeight;
      }
      continue;
    }
    if (const auto* image = dynamic_cast<const Image*>(item.graphic))
    {
      PaintImage(list, *image, item, q, viewport);
      continue;
    }
    if (const auto* raw = dynamic_cast<const engine::ui::RawImage*>(item.graphic);
        raw && raw->texture && _textureSource)
      if (void* id = _textureSource(raw->texture))
      {
        // Texture rows run bottom to top: the top corners take the top of the uv rectangle.
        const engine::ui::Rect& uv = raw->uvRect;
        const auto& [bl, tl, tr, br] = q.corners;
        list.AddImageQuad(id, tl, tr, br, bl, ImVec2(uv.x, uv.y + uv.height),
                          ImVec2(uv.x + uv.width, uv.y + uv.height), ImVec2(uv.x + uv.width, uv.y),
                          ImVec2(uv.x, uv.y), ToIm(item.color));
        continue;
      }
    // Raw images without a texture and other graphics: their rectangle in their colour.
    FillShape(list, q, StyleOf(q, viewport), ToIm(item.color));
  }
  list.PopClipRect();
}

} // namespace app
