#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

#include <memory>
#include <vector>

namespace engine
{
class Texture2D;
}

namespace platform
{

// One stamp waiting to be painted into a texture: its centre in texel space, the 2x2 matrix
// that turns a texel offset from the centre into decal space (the decal covers [-1, 1]^2 there),
// the colour with its strength, and an optional shape whose alpha masks the stamp.
struct PaintStamp
{
  engine::Vec2 centre{0.0f};
  glm::mat2 texelToDecal{1.0f};
  engine::Color color = engine::Color::White();
  float strength = 1.0f;
  // The texel-space half extents of the stamp's box (the decal's square mapped back to texels).
  engine::Vec2 halfExtent{0.0f};
  // Share of the radius painted at full strength; beyond it the strength falls to 0 at the rim.
  float hardness = 1.0f;
  std::shared_ptr<const engine::Texture2D> shape;
  bool preview = false;
  int priority = 0;
};

// A square RGBA8 texture on an object that decals paint into. The texture exists only while the
// object's Paintable is activated; activation makes it afresh, every texel `unpaintedColor`.
//
// Stamps are queued and painted once per frame, in the render phase, lowest priority first and
// in the order they came within a priority. Then OnModified(false) is raised if any stamp was
// not a preview. Preview stamps paint into a copy of the texture that lasts until the next
// painting pass (PreviewTexture()), raise OnModified(true) and never change Current().
class PaintableTexture : public engine::Component
{
public:
  // Designer-set: the side in texels (at least 1), and the colour of a fresh texture.
  int width = 256;
  engine::Color unpaintedColor = engine::Color::White();

  // The side of the texture in texels.
  int Width() const { return width; }
  // The painted state (what the game shows and reads back); null until activated.
  const std::shared_ptr<engine::Texture2D>& Current() const { return _current; }
  // The texture with this frame's preview stamps on top; Current() when there are none.
  const std::shared_ptr<engine::Texture2D>& PreviewTexture() const
  {
    return _preview ? _preview : _current;
  }
  bool IsActivated() const { return static_cast<bool>(_current); }

  // Raised after a painting pass changed the texture; the flag tells a preview pass.
  engine::Event<bool> OnModified;

  // Called by the Paintable: a fresh unpainted texture, or none. Pending stamps are dropped.
  void Activate();
  void Deactivate();

  // Queues a stamp; ignored while not activated.
  void Enqueue(const PaintStamp& stamp);
  // Paints the queued stamps now (the painting system calls this once per frame).
  void ApplyPending();
  bool HasPending() const { return !_pending.empty(); }

  // Paints one stamp into `target` (the pass above, exposed for benchmarks).
  static void Stamp(engine::Texture2D& target, const PaintStamp& stamp);

protected:
  void Awake() override;
  void OnDestroy() override;

private:
  std::shared_ptr<engine::Texture2D> _current;
  std::shared_ptr<engine::Texture2D> _preview;
  std::vector<PaintStamp> _pending;
};

} // namespace platform
