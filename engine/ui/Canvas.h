#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/ComponentKind.h"
#include "engine/ui/ScreenProjector.h"

#include <memory>
#include <string>

namespace engine
{
class Scene;
class Object;
} // namespace engine

namespace engine::ui
{

class RectTransform;

enum class CanvasRenderMode
{
  // Drawn over everything; world units are screen pixels (canvas at the screen centre, z 0).
  ScreenSpaceOverlay,
  // Drawn by a UI camera: the canvas fills the camera's view at `planeDistance` in front of it.
  // Without a camera it behaves as an overlay.
  ScreenSpaceCamera,
  // Placed in the world by its own Transform and RectTransform size; screen conversions go
  // through the UI camera when one is set, else world x and y are read as screen pixels.
  WorldSpace,
};

// A ray from a screen point into the UI. Overlay rays are lines (every depth counts).
struct ScreenRay
{
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
  bool bothWays = false;
};

ScreenRay OverlayRay(const Vec2& screenPoint);

// The root of a UI tree. Every element below it (objects with a RectTransform) is drawn and hit
// by this canvas. A root canvas (no Canvas above it) is sized to the screen divided by its scale
// factor and placed for its render mode at every UI pass (and by Refresh()); a canvas below
// another canvas is a plain element of its parent's tree. Canvases register themselves with the
// scene's UISystem while enabled.
class Canvas : public Component
{
public:
  Canvas() { AddKinds(kCanvasKind); }
  // Higher orders are drawn above lower ones, and hit first. Overlay canvases lie above the others.
  int sortOrder = 0;

  CanvasRenderMode renderMode() const { return _renderMode; }
  void SetRenderMode(CanvasRenderMode mode);
  // The camera of ScreenSpaceCamera and WorldSpace canvases. Kept alive by the canvas; a projector
  // that wraps a scene camera should hold a Ref to it and cope with its end.
  const std::shared_ptr<const ScreenProjector>& uiCamera() const { return _uiCamera; }
  void SetUICamera(std::shared_ptr<const ScreenProjector> camera);
  float planeDistance() const { return _planeDistance; }
  void SetPlaneDistance(float distance);

  // Screen pixels per canvas unit. With a reference resolution: the screen size against the
  // reference, its width and height weighed by `matchWidthOrHeight` (0 width, 1 height) on a
  // logarithmic scale; otherwise the constant factor (default 1).
  float scaleFactor() const;
  void SetScaleFactor(float factor);
  const Vec2& referenceResolution() const { return _referenceResolution; }
  float matchWidthOrHeight() const { return _matchWidthOrHeight; }
  // A zero resolution switches the reference scaling off.
  void SetReferenceResolution(const Vec2& resolution, float matchWidthOrHeight = 0.0f);

  // The screen in pixels (the scene's UISystem holds it) and the canvas in canvas units.
  Vec2 screenSize() const;
  Vec2 size() const;

  bool IsRootCanvas() const;
  // The canvas's own RectTransform (added when missing).
  RectTransform& rectTransform() const;

  // Sizes and places a root canvas for the current screen, scale and camera. The UI passes call
  // it each frame; call it after moving the UI camera when the new placement is needed at once.
  void Refresh();

  // Screen pixels of a world point, and the world point of the canvas plane seen at a screen
  // point (for overlay canvases, the plane z = the canvas's z).
  Vec2 WorldToScreenPoint(const Vec3& world) const;
  Vec3 ScreenToWorldPoint(const Vec2& screenPoint) const;
  ScreenRay ScreenPointToRay(const Vec2& screenPoint) const;

protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

private:
  const ScreenProjector* ActiveCamera() const;

  CanvasRenderMode _renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  std::shared_ptr<const ScreenProjector> _uiCamera;
  float _planeDistance = 100.0f;
  float _scaleFactor = 1.0f;
  Vec2 _referenceResolution{0.0f};
  float _matchWidthOrHeight = 0.0f;
};

// A scene root carrying a RectTransform and a Canvas, already sized for the screen.
Canvas& CreateCanvas(Scene& scene, std::string name,
                     CanvasRenderMode mode = CanvasRenderMode::ScreenSpaceOverlay);

} // namespace engine::ui
