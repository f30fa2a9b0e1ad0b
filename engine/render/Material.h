#pragma once

#include "engine/math/Color.h"
#include "engine/math/Math.h"

#include <memory>
#include <string>

namespace engine
{

class Texture2D;

// Surface settings of a renderer, shared by std::shared_ptr: every renderer holding the same
// material shows a change to it. Renderer::material() gives a renderer its own copy.
class Material
{
public:
  Material() = default;
  explicit Material(std::string materialName, Color baseColor = Color::White())
      : name(std::move(materialName)), color(baseColor)
  {
  }

  std::string name;
  Color color = Color::White();
  // The main texture (may be null); its colour is multiplied by `color`.
  std::shared_ptr<Texture2D> mainTexture;
  Vec2 mainTextureScale{1.0f, 1.0f};
  Vec2 mainTextureOffset{0.0f, 0.0f};
  // Drawn after the opaque surfaces and blended by alpha.
  bool transparent = false;
  // How far light wraps round past the terminator (0: none, 1: to the far side); soft for skin.
  float wrap = 0.0f;

  // A new material with the same settings, named "<name> (Instance)".
  std::shared_ptr<Material> Clone() const;
};

} // namespace engine
