#pragma once

// Videos made at test time with FFmpeg's encoders (MPEG-4 part 2, intra frames only), in the
// shapes publishers upload: any width, trimmed by an edit list, tagged with a rotation, with
// non-square pixels. Each picture is dark with a bright top-left quarter, so a test can tell
// which way up it was drawn.

#include <filesystem>
#include <string>

namespace testsupport
{
struct VideoRecipe
{
  int width = 32;
  int height = 32;
  int frames = 4;
  int framesPerSecond = 24;
  // Frames at the start that the file's edit list drops (they are stored, never shown).
  int trimmedFrames = 0;
  // Quarter turns clockwise the player must apply to show the picture upright.
  int quarterTurns = 0;
  // The width of a pixel over its height.
  int pixelAspectNum = 1;
  int pixelAspectDen = 1;
};

// Writes the video to `file` (the container from its extension); false with `error` saying why.
bool MakeVideo(const std::filesystem::path& file, const VideoRecipe& recipe, std::string* error);

// Writes an audio file with a cover picture to `file` (".m4a": AAC, ".flac": FLAC; a tenth of a
// second of silence), the cover a JPEG of `width` x `height` painted as the videos' frames are:
// what a music file uploaded in the place of a video holds. False with `error` saying why.
bool MakeAudioWithCover(const std::filesystem::path& file, int width, int height,
                        std::string* error);

inline constexpr int kBright = 200; // the top-left quarter's luma after conversion, at least
inline constexpr int kDark = 60;    // the rest, at most
} // namespace testsupport
