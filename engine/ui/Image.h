#pragma once

#include "engine/math/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

#include <vector>

namespace engine::ui
{

enum class ImageType
{
  Simple,
  // Only the part given by the fill amount and method is drawn.
  Filled,
};

// How a filled image reveals itself as its fill amount grows. The fill origin says where it
// starts:
//   Horizontal  0 left, 1 right;
//   Vertical    0 bottom, 1 top;
//   Radial90    (around a corner) 0 bottom left, 1 top left, 2 top right, 3 bottom right;
//   Radial180   (around an edge's middle) 0 bottom, 1 left, 2 top, 3 right;
//   Radial360   (around the centre, starting towards) 0 bottom, 1 right, 2 top, 3 left.
enum class FillMethod
{
  Horizontal,
  Vertical,
  Radial90,
  Radial180,
  Radial360,
};

// A sprite drawn over the rectangle (a plain colour when it has none).
class Image : public Graphic
{
public:
  Sprite sprite;
  // Drawn instead of `sprite` while not empty; a control's sprite-swap transition sets it.
  Sprite overrideSprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  // See FillMethod; values outside the method's range are clamped into it.
  int fillOrigin = 0;
  // Radial fills turn clockwise as seen on the screen; otherwise counter-clockwise.
  bool fillClockwise = true;
  // Draws the sprite at its aspect ratio, as large as fits inside the rectangle, placed by the
  // pivot (needs the sprite's size).
  bool preserveAspect = false;

  // What to draw: the override when set, else the sprite.
  const Sprite& activeSprite() const { return overrideSprite.IsEmpty() ? sprite : overrideSprite; }

  // Clamped to [0, 1]; a NaN is read as 0.
  float fillAmount() const { return _fillAmount; }
  void SetFillAmount(float amount);

  // Makes the rectangle the sprite's pixel size (nothing without a sprite size).
  void SetNativeSize();

  // The visible part of the rectangle (fitted to the sprite with preserveAspect), in the element's
  // local space, as a polygon to be drawn as a triangle fan around its first point (it is
  // star-shaped around that point): the four corners (counter-clockwise from bottom left) for a
  // simple image, the filled part for a filled one; empty when nothing shows.
  std::vector<Vec2> VisibleShape() const;

private:
  float _fillAmount = 1.0f;
};

} // namespace engine::ui
