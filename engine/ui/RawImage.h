#pragma once

#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

#include <memory>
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
  // A texture made at run time (a video player's frame), shared with its maker, which may write
  // new pixels into it at any frame; drawn instead of `textureName` while set. The front end
  // uploads it again whenever its revision moves.
  std::shared_ptr<Texture2D> texture;
  // The part of the texture shown, in texture coordinates (0..1, origin bottom left).
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

  bool HasTexture() const { return texture != nullptr || !textureName.empty(); }
};

} // namespace engine::ui
