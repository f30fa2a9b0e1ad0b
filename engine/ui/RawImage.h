#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

#include <string>

namespace engine::ui
{

// A texture drawn over the rectangle without a sprite: a render texture, a video frame, a
// downloaded picture.
class RawImage : public Graphic
{
public:
  // A texture asset by name.
  std::string textureName;
  // A texture made at run time (a render texture); drawn instead of `textureName` while set.
  Ref<Trackable> texture;
  // The part of the texture shown, in texture coordinates (0..1, origin bottom left).
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

  bool HasTexture() const { return static_cast<bool>(texture) || !textureName.empty(); }
};

} // namespace engine::ui
