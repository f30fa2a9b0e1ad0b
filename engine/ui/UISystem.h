#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/math/Color.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/Rect.h"

#include <array>
#include <functional>
#include <vector>

namespace engine::ui
{

class Canvas;
class Graphic;
class LayoutGroup;
class Selectable;

// One finger as the UI saw it at the last touch pass. Kept through the pass in which the finger
// ended (so that frame can still ask what it pressed), dropped at the next one.
struct PointerState
{
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0.0f};
  Vec2 pressPosition{0.0f};
  // The topmost graphic hit under the finger.
  Ref<Graphic> hovered;
  // The topmost graphic hit when the finger went down.
  Ref<Graphic> pressedGraphic;
  // The control the finger pressed (the first one at or above pressedGraphic), if any.
  Ref<Selectable> pressed;
  // The control under the finger now.
  Ref<Selectable> over;
  // The pressed control was interactable when the finger went down.
  bool armed = false;
};

// What the front end draws for one graphic, bottom first.
struct UIDrawItem
{
  Graphic* graphic = nullptr;
  const Canvas* canvas = nullptr;
  // Bottom left, top left, top right, bottom right, in screen pixels.
  std::array<Vec2, 4> screenCorners{};
  // Colour x tint, alpha multiplied by the panel groups above.
  Color color;
  GroupState group;
};

// The scene's UI service: the screen size, the canvases, the layout and transition passes, hit
// tests and the touch pass that presses buttons and toggles.
//
// Each frame's input pass lays the canvases out, then takes the frame's touches from the touch
// provider (when one is set) and processes them: every touch is hit-tested against the UI tree
// (topmost first: canvases of higher sort order above lower ones, overlays above camera canvases,
// within a canvas later graphics in tree order above earlier ones; only active, enabled graphics
// that are raycast targets under panel groups that block input count). A touch that begins over a
// control presses it; if it ends over the same control, and the control was interactable when the
// finger went down and still is, the control is clicked. Moving off and back on before lifting
// still clicks; a touch that is cancelled never does. The render pass lays out again and applies
// the colour transitions.
//
// The provider must return the current frame's touches when the input pass calls it: a touch
// source that is itself a frame system must be created before this one (systems run in creation
// order), or push the touches through ProcessTouches from its own input pass instead.
class UISystem final : public FrameSystem
{
public:
  explicit UISystem(Scene& scene);

  // The screen of the scene (scene.System<Screen>()): the UI, the cameras and the stages' rays
  // all see the same pixels.
  Vec2 screenSize() const;
  // Sets the scene's screen, rounded to whole pixels. Refused with a logged error unless both
  // sides are finite and at least one pixel.
  void SetScreenSize(const Vec2& size);

  using TouchProvider = std::function<std::vector<Touch>()>;
  void SetTouchProvider(TouchProvider provider);
  // One touch pass: the touches of one frame, in order.
  void ProcessTouches(const std::vector<Touch>& touches);

  // The finger's current position is over a graphic that takes touches. False for a finger the
  // last touch pass did not see.
  bool IsPointerOverUI(int fingerId) const;
  // Some finger is.
  bool IsPointerOverUI() const;
  bool IsPointOverUI(const Vec2& screenPoint) const { return Raycast(screenPoint) != nullptr; }
  // The topmost graphic that takes touches at a screen point, or null.
  Graphic* Raycast(const Vec2& screenPoint) const;
  // Every such graphic, topmost first.
  std::vector<Graphic*> RaycastAll(const Vec2& screenPoint) const;

  // The finger's state at the last touch pass, or null. Valid until the next touch pass.
  const PointerState* Pointer(int fingerId) const;
  const std::vector<PointerState>& pointers() const { return _pointers; }
  // The control the finger pressed, or null.
  Selectable* PressedElement(int fingerId) const;
  // A finger that pressed `selectable` is down and on it.
  bool IsPressedOn(const Selectable& selectable) const;

  // Root canvases that are active and enabled, bottom first.
  std::vector<Canvas*> RootCanvases() const;
  // Every visible graphic, bottom first: what the front end draws, in that order.
  std::vector<UIDrawItem> DrawList() const;
  // Places the canvases, arranges the layout groups that need it and applies the colour
  // transitions, now. Arranging and tinting are skipped while nothing they read changed: the
  // tree, rectangle sizes, pivots and anchors, the interactable settings of controls and panel
  // groups, for the tints the controls the fingers press and are over. (Layout spacing and padding,
  // colour blocks and state sprites are read when one of those changes: set them while building.)
  void UpdateCanvases();

  void OnInput() override;
  void OnRender() override;

private:
  friend class Canvas;
  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);

  // A graphic with what the traversal worked out for it on the way down.
  struct Resolved
  {
    Graphic* graphic;
    GroupState group;
    Mat4 toWorld;
    Rect rect;
  };
  // Every drawn graphic, bottom first; or only those that take touches.
  std::vector<Resolved> CollectGraphics(const Canvas& canvas, bool touchTargetsOnly) const;
  // Stops at the first hit unless `all`.
  std::vector<Graphic*> Hits(const Vec2& screenPoint, bool all) const;
  Selectable* ClickTarget(const Graphic* graphic) const;

  // The sorted root canvases and what the tree walks of UpdateCanvases visit, kept while the
  // scene's structure (and the canvases' orders and modes) stays as it was.
  const std::vector<Canvas*>& SortedRootCanvases() const;
  void CollectWalks() const;

  Scene* _scene;
  TouchProvider _touchProvider;
  std::vector<Ref<Canvas>> _canvases;
  mutable uint64_t _rootsStructure = ~uint64_t{0};
  mutable std::vector<Canvas*> _roots;
  mutable std::vector<std::pair<int, bool>> _rootKeys; // sort order and overlay of each root
  mutable uint64_t _walksStructure = ~uint64_t{0};
  mutable std::vector<LayoutGroup*> _layouts;    // visible, parents first
  mutable std::vector<Selectable*> _selectables; // visible, in tree order
  std::vector<PointerState> _pointers;
  // What a finger tells the controls' tints: the control it pressed and the one it is over,
  // whether the press counts and whether the finger is still down.
  struct FingerKey
  {
    const Selectable* pressed = nullptr;
    const Selectable* over = nullptr;
    bool armed = false;
    bool down = false;
    friend bool operator==(const FingerKey&, const FingerKey&) = default;
  };
  // What the last layout and tint pass saw. Layouts read the tree and the rectangles; tints
  // read those and the fingers.
  struct PassKey
  {
    uint64_t structure = ~uint64_t{0};
    uint64_t uiChanges = 0;
    std::vector<FingerKey> fingers;
    friend bool operator==(const PassKey&, const PassKey&) = default;
  };
  PassKey _lastPass;
  // What the overlays were last placed for.
  struct PlacementKey
  {
    uint64_t structure = ~uint64_t{0};
    uint64_t poses = 0;
    uint64_t uiChanges = 0;
    Vec2 screen{0.0f};
    friend bool operator==(const PlacementKey&, const PlacementKey&) = default;
  };
  PlacementKey _lastPlacement;
  // The graphics of each root canvas as the last hit test collected them, kept while nothing
  // that places, shows or hides them changed (the tree, any pose, the UI settings, the screen):
  // the touch pass and the stages asking whether a finger is over the UI share one walk.
  mutable PlacementKey _hitKey;
  mutable std::vector<Canvas*> _hitRoots;
  mutable std::vector<std::vector<Resolved>> _hitGraphics;
};

} // namespace engine::ui
