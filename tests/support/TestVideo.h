#pragma once

// The small video shipped with the content (a few seconds of a test card, made with the ffmpeg
// command the README gives), which the services stand-in serves as the promoted games' video.

#include <filesystem>

namespace testsupport
{
inline constexpr int kTestVideoWidth = 144;
inline constexpr int kTestVideoHeight = 256;
inline constexpr int kTestVideoFrames = 72; // 3 s at 24 frames a second

inline std::filesystem::path TestVideo()
{
  return std::filesystem::path(STITCHWORKS_SOURCE_DIR) / "content" / "data" / "crosspromo" /
         "testcard.mp4";
}
} // namespace testsupport
