/*
 * Holds the image as one flat byte vector and converts between float colours and bytes on each
 * access. Construction runs through Reinitialize, which sizes the buffer and leaves the colouring
 * and the revision step to Fill.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace engine
{
namespace
{
uint8_t ToByte(float v)
{
  // The negated test also sends NaN to 0, as NaN fails every comparison.
  if (!(v > 0.0f))
    return 0;
  if (v >= 1.0f)
    return 255;
  return static_cast<uint8_t>(std::lround(v * 255.0f));
}
} // namespace

Texture2D::Texture2D(int width, int height, Color fill)
{
  Reinitialize(width, height, fill);
}

void Texture2D::Reinitialize(int width, int height, Color fill)
{
  _width = std::max(width, 0);
  _height = std::max(height, 0);
  // Widening before multiplying keeps large sizes from overflowing int.
  _pixels.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0);
  Fill(fill);
}

Color Texture2D::GetPixel(int x, int y) const
{
  // Must precede the clamps: a zero width would give an upper limit of -1, below the lower one,
  // which std::clamp does not allow.
  if (_width == 0 || _height == 0)
    return Color::Clear();
  x = std::clamp(x, 0, _width - 1);
  y = std::clamp(y, 0, _height - 1);
  const uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
  return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

void Texture2D::SetPixel(int x, int y, const Color& color)
{
  if (x < 0 || y < 0 || x >= _width || y >= _height)
    return;
  // Raised only after the range check, so an ignored write does not count as a change.
  ++_revision;
  uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
  p[0] = ToByte(color.r);
  p[1] = ToByte(color.g);
  p[2] = ToByte(color.b);
  p[3] = ToByte(color.a);
}

void Texture2D::Fill(const Color& color)
{
  ++_revision;
  const uint8_t rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
  for (size_t i = 0; i < _pixels.size(); i += 4)
    std::copy(rgba, rgba + 4, _pixels.begin() + static_cast<std::ptrdiff_t>(i));
}

} // namespace engine
