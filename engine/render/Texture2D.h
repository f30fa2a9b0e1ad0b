#pragma once

#include "engine/math/Color.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine
{

// An 8-bit RGBA image in memory. Pixels are stored row by row starting with the bottom row
// (y = 0 at the bottom, as screen coordinates), four bytes per pixel in the order r, g, b, a.
class Texture2D
{
public:
  Texture2D() = default;
  // Negative sizes count as 0. Every pixel starts as `fill`.
  Texture2D(int width, int height, Color fill = Color::White());

  std::string name;

  int width() const { return _width; }
  int height() const { return _height; }
  // The raw pixels: width * height * 4 bytes.
  std::span<const uint8_t> pixels() const { return _pixels; }
  // Marks the image changed: write through the span before the next read, and take it again
  // for a later edit.
  std::span<uint8_t> EditPixels()
  {
    ++_revision;
    return _pixels;
  }
  // Goes up with every change (edit, SetPixel, Fill, Reinitialize), so a renderer uploads a
  // texture again only when it changed. A copy starts with the revision of its source.
  uint64_t revision() const { return _revision; }

  // Coordinates outside the image are clamped to its edge; an empty image reads clear black.
  Color GetPixel(int x, int y) const;
  // Writes outside the image are ignored. Channels are clamped to [0, 1] and rounded.
  void SetPixel(int x, int y, const Color& color);
  void Fill(const Color& color);
  // Changes the size; the contents become `fill`.
  void Reinitialize(int width, int height, Color fill = Color::White());

private:
  int _width = 0;
  int _height = 0;
  std::vector<uint8_t> _pixels;
  uint64_t _revision = 0;
};

} // namespace engine
