/*
 * Copies a rectangle of the back buffer into memory, turns it upside down and saves it as a PNG,
 * reporting failures through the error string.
 */
#include "app/frontend/backend/Screenshot.h"

#include <algorithm>
#include <system_error>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace app::gl
{

bool WriteScreenshot(const PixelRect& area, const std::filesystem::path& path, std::string& error)
{
  const int width = area.width;
  const int height = area.height;
  if (width <= 0 || height <= 0)
  {
    error = "screenshot " + path.string() + ": the window has no area to read";
    return false;
  }
  const size_t row = static_cast<size_t>(width) * 3;
  std::vector<unsigned char> pixels(row * static_cast<size_t>(height));
  // GL pads rows to 4 bytes by default: at width 5 a 15-byte row would take 16 and overrun the
  // tightly sized buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(area.x, area.y, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  // OpenGL hands the bottom row first; PNG wants the top one first.
  std::vector<unsigned char> flipped(pixels.size());
  // With height 3, output row 0 comes from input row 2.
  for (int y = 0; y < height; ++y)
    std::copy_n(pixels.begin() + static_cast<long>(row) * (height - 1 - y), row,
                flipped.begin() + static_cast<long>(row) * y);

  std::error_code ec;
  if (path.has_parent_path())
    std::filesystem::create_directories(path.parent_path(), ec);
  // Stays clear when the path names no folder, or when the folder already exists.
  if (ec)
  {
    error = "screenshot " + path.string() + ": cannot create its folder: " + ec.message();
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 3, flipped.data(), static_cast<int>(row)))
  {
    error = "screenshot " + path.string() + ": the file could not be written";
    return false;
  }
  return true;
}

} // namespace app::gl
