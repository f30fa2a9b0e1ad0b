/*
 * Sorts the scene's canvases, places them, arranges and tints what they hold, and turns touches
 * into clicks. UpdateCanvases must run before hit testing, so ProcessTouches calls it first; a
 * touch then goes through Raycast and ClickTarget into a PointerState, which later tints and
 * queries read. Hit tests and the draw list share one tree walk, CollectGraphics, that resolves
 * matrix, rectangle and group state on the way down. Sorted roots, walk lists and hit graphics are
 * cached and checked against change counters before they are used.
 */
#include "engine/ui/UISystem.h"

#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ComponentKind.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine::ui
{

namespace
{
bool Visible(const Object& o)
{
  return o.activeInHierarchy() && !o.IsDestroyed();
}

// Position of an object in the scene tree, as sibling indices from its root.
std::vector<size_t> TreePath(const Object& o)
{
  std::vector<size_t> path;
  for (const Object* p = &o; p; p = p->parent())
    path.push_back(p->siblingIndex());
  // Collected from the object upwards, so reversed to start at the root. Compared
  // lexicographically, {0, 2} comes before {0, 2, 1}: a parent sorts below its descendants, and
  // siblings sort by index.
  std::reverse(path.begin(), path.end());
  return path;
}

// A camera canvas with no camera assigned is handled as an overlay, both in sorting and in
// deciding when to place it again.
bool DrawnAsOverlay(const Canvas& c)
{
  return c.renderMode() == CanvasRenderMode::ScreenSpaceOverlay ||
         (c.renderMode() == CanvasRenderMode::ScreenSpaceCamera && !c.uiCamera());
}

void ArrangeLayout(LayoutGroup& g)
{
  if (g.enabled() && !g.IsDestroyed())
    g.ArrangeIfChanged();
}

// The tint is written for every transition kind, the sprite only under SpriteSwap and only when
// the target is an Image.
void ApplyTransition(Selectable& s)
{
  Graphic* target = s.targetGraphic.Get();
  if (!target)
    return;
  target->tint = s.TintColor();
  auto* image = dynamic_cast<Image*>(target);
  if (image && s.transition == Transition::SpriteSwap)
    image->overrideSprite = s.StateSprite();
}

// Pre-order walk: an object comes before its children, and an invisible one cuts off its whole
// subtree.
template <class Fn> void ForEachVisible(Object& o, Fn&& fn)
{
  if (!Visible(o))
    return;
  fn(o);
  for (size_t i = 0; i < o.childCount(); ++i)
    ForEachVisible(o.child(i), fn);
}
} // namespace

UISystem::UISystem(Scene& scene) : _scene(&scene) {}

Vec2 UISystem::screenSize() const
{
  return _scene->System<Screen>().size();
}

void UISystem::SetScreenSize(const Vec2& size)
{
  const Vec2 pixels = glm::round(size);
  // The limits are tested after rounding: 1079.6 becomes 1080, while 0.4 becomes 0 and is refused.
  // The upper bound keeps the casts to int below in range.
  if (!(std::isfinite(size.x) && std::isfinite(size.y) && pixels.x >= 1.0f && pixels.y >= 1.0f &&
        pixels.x <= 1e6f && pixels.y <= 1e6f))
  {
    Log::Error("UI screen size " + std::to_string(size.x) + " x " + std::to_string(size.y) +
               " refused; both sides must be positive pixel counts");
    return;
  }
  _scene->System<Screen>().SetResolution(static_cast<int>(pixels.x), static_cast<int>(pixels.y));
  // Every canvas, also those not set up yet or inactive, so rectangles read right at once.
  for (Canvas* c : _scene->FindComponents<Canvas>(true))
    if (c->IsRootCanvas())
      c->Refresh();
}

void UISystem::SetTouchProvider(TouchProvider provider)
{
  _touchProvider = std::move(provider);
}

void UISystem::Register(Canvas& canvas)
{
  if (std::find(_canvases.begin(), _canvases.end(), &canvas) == _canvases.end())
    _canvases.emplace_back(&canvas);
}

void UISystem::Unregister(Canvas& canvas)
{
  // Entries whose canvas is already gone are dropped in the same sweep.
  std::erase_if(_canvases, [&](const Ref<Canvas>& c) { return c.Get() == &canvas || c.IsEmpty(); });
}

std::vector<Canvas*> UISystem::RootCanvases() const
{
  return SortedRootCanvases();
}

const std::vector<Canvas*>& UISystem::SortedRootCanvases() const
{
  // The structure count is compared first, and a mismatch stops the loop from touching the cached
  // raw pointers. Sort order and render mode are compared per root because they can change without
  // the tree changing.
  bool same = _rootsStructure == _scene->structureChanges() && _rootKeys.size() == _roots.size();
  for (size_t i = 0; same && i < _roots.size(); ++i)
    same = _rootKeys[i] == std::pair(_roots[i]->sortOrder, DrawnAsOverlay(*_roots[i]));
  if (same)
    return _roots;
  struct Entry
  {
    bool overlay;
    int order;
    std::vector<size_t> path;
    Canvas* canvas;
  };
  std::vector<Entry> entries;
  for (const auto& ref : _canvases)
  {
    Canvas* c = ref.Get();
    if (!c || !c->IsActiveAndEnabled() || c->IsDestroyed() || !c->IsRootCanvas())
      continue;
    entries.push_back({DrawnAsOverlay(*c), c->sortOrder, TreePath(c->object()), c});
  }
  // Bottom first: camera canvases, then overlays, each by sort order, ties by tree position. A
  // camera canvas of order 5 still lies below an overlay of order 0.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b)
            {
              if (a.overlay != b.overlay)
                return !a.overlay;
              if (a.order != b.order)
                return a.order < b.order;
              return a.path < b.path;
            });
  _roots.clear();
  _rootKeys.clear();
  for (const Entry& e : entries)
  {
    _roots.push_back(e.canvas);
    _rootKeys.emplace_back(e.order, e.overlay);
  }
  _rootsStructure = _scene->structureChanges();
  return _roots;
}

void UISystem::CollectWalks() const
{
  const auto& canvases = SortedRootCanvases();
  if (_walksStructure == _scene->structureChanges())
    return;
  // Layouts are gathered parents first, so a parent group sizes and places its children before a
  // nested group arranges its own content within the result.
  _layouts.clear();
  _selectables.clear();
  for (Canvas* c : canvases)
    ForEachVisible(c->object(),
                   [&](Object& o) {
                     ForEachOfKind<LayoutGroup>(o, kLayoutKind,
                                                [&](LayoutGroup& g) { _layouts.push_back(&g); });
                   });
  for (Canvas* c : canvases)
    ForEachVisible(c->object(),
                   [&](Object& o)
                   {
                     ForEachOfKind<Selectable>(o, kSelectableKind,
                                               [&](Selectable& s) { _selectables.push_back(&s); });
                   });
  _walksStructure = _scene->structureChanges();
}

std::vector<UISystem::Resolved> UISystem::CollectGraphics(const Canvas& canvas,
                                                          bool touchTargetsOnly) const
{
  // World matrices and rectangle sizes are carried down the tree rather than recomputed up the
  // parent chain for every element.
  std::vector<Resolved> out;
  const Object& root = canvas.object();
  const Object* parent = root.parent();
  // The walk starts at the canvas, so whatever its ancestors contribute (group state, world
  // matrix, rectangle size) is worked out once here and passed in as the starting values.
  const GroupState above = parent ? ResolveGroups(*parent) : GroupState{};
  const Mat4 parentToWorld = parent ? parent->transform().localToWorldMatrix() : Mat4(1.0f);
  const RectTransform* parentRect = canvas.rectTransform().parentRect();
  const Vec2 parentSize = parentRect ? parentRect->size() : Vec2(0.0f);

  // The lambda receives itself as `self` because it cannot name itself in its own body. Parents
  // are appended before children and siblings in order, which makes the result bottom first.
  auto visit = [&](auto&& self, const Object& o, const GroupState& state, const Mat4& toParentWorld,
                   const Vec2& parentRectSize) -> void
  {
    if (!Visible(o))
      return;
    const RectTransform* rect = nullptr;
    const Canvas* nested = nullptr;
    bool grouped = false;
    bool drawn = false;
    // One pass over the components reads their kind bits, which also justify the static casts. The
    // first rectangle and the first canvas found win; the root's own canvas is not counted as
    // nested.
    for (const auto& c : o.components())
    {
      const uint8_t kind = KindOf(*c);
      if ((kind & kRectKind) && !rect)
        rect = static_cast<const RectTransform*>(c.get());
      if ((kind & kCanvasKind) && !nested && &o != &root)
        nested = static_cast<const Canvas*>(c.get());
      grouped = grouped || (kind & kGroupKind);
      drawn = drawn || (kind & kGraphicKind);
    }
    // A disabled nested canvas hides its whole subtree. An enabled one is walked as part of this
    // root, since SortedRootCanvases lists root canvases only.
    if (nested && !nested->enabled())
      return;
    const GroupState here = grouped ? ApplyGroups(o, state) : state;
    const Mat4 toWorld = toParentWorld * o.transform().localMatrix();
    // An object without a RectTransform passes a zero size to its children, so their anchors add
    // nothing and sizeDelta alone sets their size. Its own graphics are not collected.
    Vec2 size(0.0f);
    if (rect)
    {
      // With a 200 x 100 parent, anchors (0, 0) to (1, 0.5) and sizeDelta (-20, 10), the size is
      // 180 x 60. A centred pivot then puts the local rectangle's corner at (-90, -30), because
      // the object's origin is its pivot.
      size = parentRectSize * (rect->anchorMax() - rect->anchorMin()) + rect->sizeDelta();
      const Rect local(-rect->pivot().x * size.x, -rect->pivot().y * size.y, size.x, size.y);
      if (drawn)
        ForEachOfKind<Graphic>(o, kGraphicKind,
                               [&](Graphic& g)
                               {
                                 const bool takesTouches = g.raycastTarget && here.blocksInput;
                                 if (g.enabled() && !g.IsDestroyed() &&
                                     (takesTouches || !touchTargetsOnly))
                                   out.push_back({&g, here, toWorld, local});
                               });
    }
    for (const auto& child : o.children())
      self(self, *child, here, toWorld, size);
  };
  visit(visit, root, above, parentToWorld, parentSize);
  return out;
}

std::vector<Graphic*> UISystem::Hits(const Vec2& screenPoint, bool all) const
{
  std::vector<Graphic*> hits;
  const auto& canvases = SortedRootCanvases();
  const PlacementKey key{_scene->structureChanges(), _scene->poseChanges(), UIChanges(),
                         screenSize()};
  // The root list is compared besides the key, since a new sort order or render mode can reorder
  // the canvases without moving any counter. _hitGraphics is indexed in parallel with that list.
  if (!(key == _hitKey) || _hitRoots != canvases)
  {
    _hitGraphics.clear();
    for (const Canvas* c : canvases)
      _hitGraphics.push_back(CollectGraphics(*c, false));
    _hitRoots = canvases;
    _hitKey = key;
  }
  // Both loops run backwards over bottom-first lists, so the first hit is the topmost graphic.
  for (size_t c = canvases.size(); c-- > 0;)
  {
    const ScreenRay ray = canvases[c]->ScreenPointToRay(screenPoint);
    const auto& graphics = _hitGraphics[c];
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
    {
      // Only the graphics that take touches are tested (a plain setting, read now).
      if (!it->graphic->raycastTarget || !it->group.blocksInput)
        continue;
      Vec2 local;
      // The point is tested in the graphic's own plane, so rotated and scaled elements are hit
      // where they appear.
      if (!RayToLocalPlane(it->toWorld, ray, local) || !it->rect.Contains(local))
        continue;
      hits.push_back(it->graphic);
      if (!all)
        return hits;
    }
  }
  return hits;
}

Graphic* UISystem::Raycast(const Vec2& screenPoint) const
{
  const auto hits = Hits(screenPoint, false);
  return hits.empty() ? nullptr : hits.front();
}

std::vector<Graphic*> UISystem::RaycastAll(const Vec2& screenPoint) const
{
  return Hits(screenPoint, true);
}

// Interactability is not asked here: a control that is not interactable is still returned, so the
// press stops at it instead of reaching a control further up. The root canvas's own object is
// searched before the climb ends.
Selectable* UISystem::ClickTarget(const Graphic* graphic) const
{
  if (!graphic)
    return nullptr;
  for (const Object* o = &graphic->object(); o; o = o->parent())
  {
    for (Selectable* s : o->GetComponents<Selectable>())
      if (s->IsActiveAndEnabled() && !s->IsDestroyed())
        return s;
    if (const auto* c = o->GetComponent<Canvas>(); c && c->IsRootCanvas())
      break;
  }
  return nullptr;
}

void UISystem::ProcessTouches(const std::vector<Touch>& touches)
{
  UpdateCanvases();
  // Fingers that ended at the last pass, or that this pass does not report, are forgotten.
  std::erase_if(_pointers,
                [&](const PointerState& p)
                {
                  if (p.phase == TouchPhase::Ended || p.phase == TouchPhase::Canceled)
                    return true;
                  return std::none_of(touches.begin(), touches.end(),
                                      [&](const Touch& t) { return t.fingerId == p.fingerId; });
                });

  for (const Touch& touch : touches)
  {
    // Hit-tested per touch inside the loop, because the click handler of an earlier touch may have
    // changed the UI.
    Graphic* hit = Raycast(touch.position);
    Selectable* over = ClickTarget(hit);
    auto it = std::find_if(_pointers.begin(), _pointers.end(),
                           [&](const PointerState& p) { return p.fingerId == touch.fingerId; });
    // A Began on a known finger id starts a new press, so nothing of the earlier one survives in
    // the record.
    if (it == _pointers.end() || touch.phase == TouchPhase::Began)
    {
      if (it == _pointers.end())
      {
        _pointers.push_back({});
        it = std::prev(_pointers.end());
      }
      *it = PointerState{};
      it->fingerId = touch.fingerId;
      it->pressPosition = touch.position;
      // A finger first seen after it went down (before this system existed) presses nothing.
      if (touch.phase == TouchPhase::Began)
      {
        it->pressedGraphic = hit;
        it->pressed = over;
        // Latched at the press: a control that becomes interactable while the finger is held does
        // not click on release.
        it->armed = over && over->IsInteractable();
      }
    }
    it->phase = touch.phase;
    it->position = touch.position;
    it->hovered = hit;
    it->over = over;

    // Canceled touches leave here too, with their phase recorded but no click.
    if (touch.phase != TouchPhase::Ended)
      continue;
    Selectable* pressed = it->pressed.Get();
    // The handler may change anything in the UI; `it` is not used after it.
    if (pressed && it->armed && pressed == over && pressed->IsInteractable())
      pressed->OnPointerClick();
  }
}

const PointerState* UISystem::Pointer(int fingerId) const
{
  for (const PointerState& p : _pointers)
    if (p.fingerId == fingerId)
      return &p;
  return nullptr;
}

Selectable* UISystem::PressedElement(int fingerId) const
{
  const PointerState* p = Pointer(fingerId);
  return p ? p->pressed.Get() : nullptr;
}

// `over` is refreshed at every touch pass, so this turns false when the finger slides off and true
// again when it returns.
bool UISystem::IsPressedOn(const Selectable& selectable) const
{
  return std::any_of(_pointers.begin(), _pointers.end(),
                     [&](const PointerState& p)
                     {
                       return p.phase != TouchPhase::Ended && p.phase != TouchPhase::Canceled &&
                              p.armed && p.pressed.Get() == &selectable &&
                              p.over.Get() == &selectable;
                     });
}

bool UISystem::IsPointerOverUI(int fingerId) const
{
  const PointerState* p = Pointer(fingerId);
  return p && IsPointOverUI(p->position);
}

bool UISystem::IsPointerOverUI() const
{
  // Tests the stored positions against the UI as it is now. Fingers that ended in the last pass
  // still count, as their records stay until the next one.
  return std::any_of(_pointers.begin(), _pointers.end(),
                     [&](const PointerState& p) { return IsPointOverUI(p.position); });
}

std::vector<UIDrawItem> UISystem::DrawList() const
{
  std::vector<UIDrawItem> out;
  for (const Canvas* c : RootCanvases())
  {
    for (const Resolved& r : CollectGraphics(*c, false))
    {
      UIDrawItem item;
      item.graphic = r.graphic;
      item.canvas = c;
      const auto world = WorldCornersOf(r.toWorld, r.rect);
      for (size_t i = 0; i < 4; ++i)
        item.screenCorners[i] = c->WorldToScreenPoint(world[i]);
      item.color = Multiply(r.graphic->color, r.graphic->tint);
      // Group alpha scales the element's own: 0.8 under a group at 0.5 draws at 0.4.
      item.color.a *= r.group.alpha;
      item.group = r.group;
      out.push_back(item);
    }
  }
  return out;
}

void UISystem::UpdateCanvases()
{
  // A canvas seen through a camera follows it; an overlay is placed by the screen and the poses
  // and rectangles around it alone, so it is placed again only when one of those changed (the
  // key is taken before, so what placing moves is looked at once more).
  const PlacementKey placement{_scene->structureChanges(), _scene->poseChanges(), UIChanges(),
                               screenSize()};
  // The default key holds the largest structure count, which a real count does not reach in
  // practice, so the first pass places the overlays.
  const bool placeOverlays = !(placement == _lastPlacement);
  _lastPlacement = placement;
  for (Canvas* c : SortedRootCanvases())
    if (placeOverlays || !DrawnAsOverlay(*c))
      c->Refresh();
  // Layouts read rectangles and the tree; tints read the tree, the interactable settings and
  // what the fingers press. With none of these changed since the last pass there is nothing to
  // arrange or tint, also while a finger is down (a drag over the scene). The key is taken
  // before the pass, so that what the pass itself moves is looked at once more.
  PassKey key{_scene->structureChanges(), UIChanges(), {}};
  // Finger positions are left out on purpose: moving within one control leaves the key equal,
  // while sliding off it changes `over` and tints again.
  key.fingers.reserve(_pointers.size());
  for (const PointerState& p : _pointers)
    key.fingers.push_back({p.pressed.Get(), p.over.Get(), p.armed,
                           p.phase != TouchPhase::Ended && p.phase != TouchPhase::Canceled});
  if (key == _lastPass)
    return;
  _lastPass = std::move(key);
  // What the walks visit changes only with the scene's structure; arranging and tinting do not
  // change it.
  CollectWalks();
  for (LayoutGroup* g : _layouts)
    ArrangeLayout(*g);
  for (Selectable* s : _selectables)
    ApplyTransition(*s);
}

void UISystem::OnInput()
{
  // ProcessTouches updates the canvases itself, so only the branch without a provider has to do it
  // here.
  if (_touchProvider)
    ProcessTouches(_touchProvider());
  else
    UpdateCanvases();
}

void UISystem::OnRender()
{
  // The input pass updated the canvases before it handled the touches. This second update lets new
  // presses and whatever click handlers changed reach placement, layout and tints.
  UpdateCanvases();
}

} // namespace engine::ui
