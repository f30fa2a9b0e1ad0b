#pragma once

#include "app/frontend/backend/GlRenderer.h"

#include <filesystem>
#include <string>

namespace app::gl
{

// Reads `area` of the frame just drawn (before the buffers are swapped) and writes it as an RGB
// PNG, top row first, creating missing folders on the way. False with `error` naming the path
// when the file could not be written.
bool WriteScreenshot(const PixelRect& area, const std::filesystem::path& path, std::string& error);

} // namespace app::gl
