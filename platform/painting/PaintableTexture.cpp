/*
 * Holds a texture that stamps are painted into on the CPU. Awake registers the component with the
 * scene's Painting system, Enqueue collects stamps while a texture exists, and Painting calls
 * ApplyPending, which sorts them and hands each to Stamp. Permanent stamps change _current;
 * preview stamps go into a copy, _preview, that is discarded at the start of the next pass.
 * Listeners of OnModified run after the pixels are written.
 */
#include "platform/painting/PaintableTexture.h"

#include "engine/core/Object.h"
#include "engine/render/Texture2D.h"
#include "platform/painting/Painting.h"

#include <algorithm>
#include <cmath>

namespace platform
{

void PaintableTexture::Awake()
{
  scene().System<Painting>().Register(*this);
}

// No unregistering is needed: Painting drops references that no longer resolve at the start of its
// own pass.
void PaintableTexture::OnDestroy()
{
  _pending.clear();
}

void PaintableTexture::Activate()
{
  const int side = std::max(1, width);
  _current = std::make_shared<engine::Texture2D>(side, side, unpaintedColor);
  _current->name = object().name() + " (Paint)";
  _preview.reset();
  _pending.clear();
}

void PaintableTexture::Deactivate()
{
  _current.reset();
  _preview.reset();
  _pending.clear();
}

void PaintableTexture::Enqueue(const PaintStamp& stamp)
{
  if (_current)
    _pending.push_back(stamp);
}

void PaintableTexture::ApplyPending()
{
  // Remembered because a preview that vanishes is also a visible change: listeners must hear of it
  // even when no new stamp arrives, so that they go back to the painted texture.
  const bool hadPreview = static_cast<bool>(_preview);
  _preview.reset();
  if (_pending.empty() || !_current)
  {
    _pending.clear();
    if (hadPreview && _current)
      OnModified.Invoke(true);
    return;
  }
  std::vector<PaintStamp> stamps;
  // Emptying the queue before any handler runs means a stamp queued from OnModified waits for the
  // next pass.
  stamps.swap(_pending);
  std::stable_sort(stamps.begin(), stamps.end(),
                   [](const PaintStamp& a, const PaintStamp& b)
                   { return a.priority < b.priority; });
  bool painted = false;
  bool previewed = false;
  for (const PaintStamp& stamp : stamps)
    if (!stamp.preview)
    {
      Stamp(*_current, stamp);
      painted = true;
    }
  // Previews come after all permanent stamps whatever their priority, so the copy below already
  // holds this pass's paint. It is made on the first preview stamp only, sparing passes without
  // previews a full texture copy.
  for (const PaintStamp& stamp : stamps)
    if (stamp.preview)
    {
      if (!_preview)
        _preview = std::make_shared<engine::Texture2D>(*_current);
      Stamp(*_preview, stamp);
      previewed = true;
    }
  if (painted)
    OnModified.Invoke(false);
  if (previewed || hadPreview)
    OnModified.Invoke(true);
}

void PaintableTexture::Stamp(engine::Texture2D& target, const PaintStamp& stamp)
{
  const int w = target.width();
  const int h = target.height();
  if (w <= 0 || h <= 0 || !(stamp.strength > 0.0f))
    return;
  // Texel (x, y) has its centre at (x + 0.5, y + 0.5) in texel space.
  const int x0 = std::max(0, static_cast<int>(std::floor(stamp.centre.x - stamp.halfExtent.x)));
  // The box is rounded outwards and cut to the texture; texels in it but outside the decal are
  // rejected one by one below.
  const int x1 = std::min(w - 1, static_cast<int>(std::ceil(stamp.centre.x + stamp.halfExtent.x)));
  const int y0 = std::max(0, static_cast<int>(std::floor(stamp.centre.y - stamp.halfExtent.y)));
  const int y1 = std::min(h - 1, static_cast<int>(std::ceil(stamp.centre.y + stamp.halfExtent.y)));
  if (x0 > x1 || y0 > y1)
    return;
  const float strength = std::min(1.0f, stamp.strength);
  const float hard = std::clamp(stamp.hardness, 0.0f, 1.0f);
  const float hard2 = hard * hard;
  const float soft = 1.0f - hard;
  auto toByte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  const int paint[4] = {toByte(stamp.color.r), toByte(stamp.color.g), toByte(stamp.color.b),
                        toByte(stamp.color.a)};
  const engine::Texture2D* shape = stamp.shape.get();
  const bool hasShape = shape && shape->width() > 0 && shape->height() > 0;
  const glm::mat2& m = stamp.texelToDecal;
  auto pixels = target.EditPixels();
  for (int y = y0; y <= y1; ++y)
  {
    uint8_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
    const float oy = static_cast<float>(y) + 0.5f - stamp.centre.y;
    // Decal space moves by the matrix's first column per texel along the row.
    engine::Vec2 d = m * engine::Vec2(static_cast<float>(x0) + 0.5f - stamp.centre.x, oy);
    for (int x = x0; x <= x1; ++x, d += m[0])
    {
      if (std::abs(d.x) > 1.0f || std::abs(d.y) > 1.0f)
        continue;
      float mask = 1.0f;
      if (hasShape)
      {
        // Maps [-1, 1] to shape columns; d.x = 1 would give the column just past the end, hence
        // the min.
        const int sx =
            std::min(shape->width() - 1, static_cast<int>((d.x + 1.0f) * 0.5f * shape->width()));
        const int sy =
            std::min(shape->height() - 1, static_cast<int>((d.y + 1.0f) * 0.5f * shape->height()));
        mask = shape->pixels()[(static_cast<size_t>(sy) * shape->width() + sx) * 4 + 3] / 255.0f;
      }
      else
      {
        const float r2 = glm::dot(d, d);
        if (r2 > 1.0f)
          continue;
        // Fades linearly from the hard edge to the rim: with hardness 0.8, a texel at distance 0.9
        // gets (1 - 0.9) / 0.2 = 0.5. Comparing squares saves the root inside the hard part.
        if (r2 > hard2)
          mask = soft > 0.0f ? (1.0f - std::sqrt(r2)) / soft : 0.0f;
      }
      // The blend weight in 256ths.
      const int a = static_cast<int>(mask * strength * 256.0f + 0.5f);
      if (a <= 0)
        continue;
      uint8_t* texel = row + static_cast<size_t>(x) * 4;
      // Moves each channel towards the paint by a/256, rounded: from 100 to 200 with a = 128 gives
      // 100 + ((100 * 128 + 128) >> 8) = 150. At a = 256 the result is exactly the paint colour.
      for (int c = 0; c < 4; ++c)
        texel[c] = static_cast<uint8_t>(texel[c] + (((paint[c] - texel[c]) * a + 128) >> 8));
    }
  }
}

} // namespace platform
