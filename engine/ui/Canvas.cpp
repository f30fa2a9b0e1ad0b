/*
 * Sizes and places a UI canvas for the screen and converts between screen and world points.
 * Accepted settings are stored and followed by Refresh, which derives the canvas size from the
 * screen and scale factor, then lays it out in pixel space or fits it to the UI camera's view. The
 * conversions ask ActiveCamera first; without a camera, world x and y are read as screen pixels.
 * The screen size comes from the scene's UISystem, where a canvas is registered while enabled.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <cmath>

namespace engine::ui
{

ScreenRay OverlayRay(const Vec2& screenPoint)
{
  // Starts at z 0 and counts both ways, so elements at negative z can be hit as well.
  return {Vec3(screenPoint, 0.0f), Vec3(0.0f, 0.0f, 1.0f), true};
}

namespace
{
bool Positive(float v)
{
  // The comparison already turns away NaN; isfinite is needed for infinity.
  return std::isfinite(v) && v > 0.0f;
}
} // namespace

void Canvas::SetRenderMode(CanvasRenderMode mode)
{
  _renderMode = mode;
  Refresh();
}

void Canvas::SetUICamera(std::shared_ptr<const ScreenProjector> camera)
{
  _uiCamera = std::move(camera);
  Refresh();
}

void Canvas::SetPlaneDistance(float distance)
{
  if (!Positive(distance))
  {
    Log::Error("Canvas '" + object().name() + "': plane distance " + std::to_string(distance) +
               " refused; it must be a positive number of world units");
    return;
  }
  _planeDistance = distance;
  Refresh();
}

void Canvas::SetScaleFactor(float factor)
{
  if (!Positive(factor))
  {
    Log::Error("Canvas '" + object().name() + "': scale factor " + std::to_string(factor) +
               " refused; it must be a positive number");
    return;
  }
  _scaleFactor = factor;
  Refresh();
}

void Canvas::SetReferenceResolution(const Vec2& resolution, float matchWidthOrHeight)
{
  const bool off = resolution == Vec2(0.0f);
  if (!off && !(Positive(resolution.x) && Positive(resolution.y)))
  {
    Log::Error("Canvas '" + object().name() + "': reference resolution " +
               std::to_string(resolution.x) + " x " + std::to_string(resolution.y) +
               " refused; both sides must be positive (0 x 0 switches the scaling off)");
    return;
  }
  _referenceResolution = resolution;
  _matchWidthOrHeight =
      std::isfinite(matchWidthOrHeight) ? math::Clamp01(matchWidthOrHeight) : 0.0f;
  Refresh();
}

float Canvas::scaleFactor() const
{
  if (_referenceResolution == Vec2(0.0f))
    return _scaleFactor;
  const Vec2 screen = screenSize();
  // Logarithms make doubling and halving cancel out: a 1600 x 450 screen against 800 x 900 gives 1
  // and -1, so a match of 0.5 yields 0 and a factor of 1, where a plain average of the ratios
  // would give 1.25.
  const float logWidth = std::log2(screen.x / _referenceResolution.x);
  const float logHeight = std::log2(screen.y / _referenceResolution.y);
  return std::exp2(math::LerpUnclamped(logWidth, logHeight, _matchWidthOrHeight));
}

Vec2 Canvas::screenSize() const
{
  return scene().System<UISystem>().screenSize();
}

Vec2 Canvas::size() const
{
  return rectTransform().size();
}

bool Canvas::IsRootCanvas() const
{
  for (const Object* o = object().parent(); o; o = o->parent())
    if (o->GetComponent<Canvas>())
      return false;
  return true;
}

RectTransform& Canvas::rectTransform() const
{
  return RequireRectTransform(object());
}

const ScreenProjector* Canvas::ActiveCamera() const
{
  // Overlay mode ignores a camera that is set but does not drop it, so switching the mode back
  // uses it again.
  return _renderMode == CanvasRenderMode::ScreenSpaceOverlay ? nullptr : _uiCamera.get();
}

void Canvas::Refresh()
{
  if (!IsRootCanvas() || _renderMode == CanvasRenderMode::WorldSpace)
    return;
  RectTransform& rect = rectTransform();
  const Vec2 screen = screenSize();
  const float scale = scaleFactor();
  rect.SetAnchors(Vec2(0.5f), Vec2(0.5f));
  rect.SetPivot(Vec2(0.5f));
  // A 1920 x 1080 screen at scale 2 gives 960 x 540 canvas units; the scale applied below
  // stretches them back over the whole screen.
  rect.SetSizeDelta(screen / scale);

  Transform& t = transform();
  const Transform* parent = t.parent();
  const Vec3 parentScale = parent ? parent->lossyScale() : Vec3(1.0f);
  auto place = [&](const Vec3& position, const Quat& rotation, float worldScale)
  {
    t.SetPosition(position);
    t.SetRotation(rotation);
    // Dividing by the parent's scale cancels it: a world scale of 2 under a parent scaled by 4
    // needs a local scale of 0.5.
    t.SetLocalScale(Vec3(worldScale) / parentScale);
  };

  const ScreenProjector* camera = ActiveCamera();
  if (!camera)
  {
    place(Vec3(screen * 0.5f, 0.0f), math::Identity(), scale);
    return;
  }
  // The camera's view at the plane distance: its centre, and one pixel to the right and up.
  const Vec2 c = screen * 0.5f;
  const Vec3 centre = camera->ScreenToWorldPoint(Vec3(c, _planeDistance));
  const Vec3 right = camera->ScreenToWorldPoint(Vec3(c.x + 1.0f, c.y, _planeDistance)) - centre;
  const Vec3 up = camera->ScreenToWorldPoint(Vec3(c.x, c.y + 1.0f, _planeDistance)) - centre;
  // World length of one screen pixel at the plane distance. If it is 0.01 and the scale factor is
  // 2, one canvas unit spans 0.02 world units.
  const float pixel = glm::length(right);
  const Vec3 forward = math::Normalized(glm::cross(right, up));
  if (pixel <= 0.0f || !std::isfinite(pixel) || forward == Vec3(0.0f))
  {
    Log::Warning("Canvas '" + object().name() +
                 "': the UI camera maps the screen to a degenerate plane; drawn as an overlay");
    place(Vec3(screen * 0.5f, 0.0f), math::Identity(), scale);
    return;
  }
  place(centre, math::LookRotation(forward, math::Normalized(up)), pixel * scale);
}

Vec2 Canvas::WorldToScreenPoint(const Vec3& world) const
{
  if (const ScreenProjector* camera = ActiveCamera())
    return Vec2(camera->WorldToScreenPoint(world));
  return Vec2(world);
}

ScreenRay Canvas::ScreenPointToRay(const Vec2& screenPoint) const
{
  const ScreenProjector* camera = ActiveCamera();
  if (!camera)
    return OverlayRay(screenPoint);
  const Vec3 near = camera->ScreenToWorldPoint(Vec3(screenPoint, 0.0f));
  // The direction is the step from depth 0 to depth 1, so its length is not normalised.
  const Vec3 far = camera->ScreenToWorldPoint(Vec3(screenPoint, 1.0f));
  return {near, far - near, false};
}

Vec3 Canvas::ScreenToWorldPoint(const Vec2& screenPoint) const
{
  const ScreenProjector* camera = ActiveCamera();
  if (!camera)
    return Vec3(screenPoint, transform().position().z);
  // Refresh puts a root canvas of this mode at the plane distance, so the camera can answer
  // directly. Other canvases may lie anywhere and are asked through their own rectangle, with the
  // plane distance as the fallback.
  if (_renderMode == CanvasRenderMode::ScreenSpaceCamera && IsRootCanvas())
    return camera->ScreenToWorldPoint(Vec3(screenPoint, _planeDistance));
  Vec3 world;
  if (rectTransform().ScreenPointToWorldPoint(screenPoint, world))
    return world;
  return camera->ScreenToWorldPoint(Vec3(screenPoint, _planeDistance));
}

void Canvas::Awake()
{
  RequireRectTransform(object());
  Refresh();
}

void Canvas::OnEnable()
{
  scene().System<UISystem>().Register(*this);
}

void Canvas::OnDisable()
{
  // FindSystem may return null, and then there is nothing to unregister from.
  if (auto* system = scene().FindSystem<UISystem>())
    system->Unregister(*this);
}

Canvas& CreateCanvas(Scene& scene, std::string name, CanvasRenderMode mode)
{
  Object& object = scene.CreateObject(std::move(name));
  object.AddComponent<RectTransform>();
  Canvas& canvas = object.AddComponent<Canvas>();
  // Setting the mode refreshes the canvas. A ScreenSpaceCamera canvas has no camera yet, so it is
  // placed as an overlay until SetUICamera refreshes it again.
  canvas.SetRenderMode(mode);
  return canvas;
}

} // namespace engine::ui
