#pragma once

#include "platform/video/VideoBackend.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine
{
class Texture2D;
}

namespace platform
{

// Reads the first video stream of a file frame by frame. The decoding itself (FFmpeg's
// libavformat, libavcodec and libswscale) lives in a module of its own, libstitchworks-video.so
// beside the binary, loaded when the first video is opened: a run that shows no video never
// loads those libraries, and a module that is missing or does not load fails Open with an error
// naming it. Nothing here throws or writes to stderr: every failure returns false or
// Result::Error with `error` naming the file and what went wrong. A file that cannot be opened,
// that holds no video stream, whose packets do not decode, or that ends before the frame count
// its index gives (a truncated download; frames an edit list drops are not counted) is such a
// failure.
//
// Frames are given as they are drawn: upright when the file is tagged with a rotation, at the
// display aspect when its pixels are not square.
//
// Single-threaded and deterministic: the same file gives the same frames on every machine.
class VideoDecoder
{
public:
  // Videos larger than this on a side are refused, so a hostile header cannot make the texture
  // allocation fail.
  static constexpr int kMaxSide = 4096;
  static constexpr const char* kModuleName = "libstitchworks-video.so";

  // Frame: a frame was decoded (frameTime() and CopyFrame() describe it); End: the stream ended
  // after all the frames its header gives; Error.
  using Result = VideoBackend::Result;

  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // Opens `file` and its decoder. A decoder already open is closed first.
  bool Open(const std::filesystem::path& file, std::string* error);
  void Close();
  bool IsOpen() const;

  // The picture as drawn (upright, display aspect): the size CopyFrame gives the texture.
  int width() const;
  int height() const;
  // Frames per second (the stream's average; 30 when the file does not say).
  double frameRate() const;
  // The frame count the container gives; 0 when it gives none.
  int64_t declaredFrames() const;
  // Frames decoded since Open or the last Rewind.
  int64_t framesDecoded() const;

  Result DecodeNext(std::string* error);
  // Seconds from the start of the stream to the frame last decoded.
  double frameTime() const;
  // Writes the frame last decoded into `texture` as 8-bit RGBA, bottom row first (the engine's
  // texture layout), resizing it to the picture's size when it differs. Marks the texture changed.
  void CopyFrame(engine::Texture2D& texture);
  // Keeps the frame last decoded (without converting it) for CopyHeldFrame, through later
  // decoding and rewinding: a player skipping to the frame that is due converts only that one.
  void HoldFrame();
  void CopyHeldFrame(engine::Texture2D& texture);

  // Back to the first frame.
  bool Rewind(std::string* error);

  // Loads the decoding module from `file` (done once, on first Open, from the binary's folder);
  // false with `error` naming the file and the loader's reason when it does not load.
  static bool LoadModule(const std::filesystem::path& file, std::string* error);
  // The module's place: beside the running binary.
  static std::filesystem::path ModuleFile();

private:
  void Copy(engine::Texture2D& texture, bool held);

  std::unique_ptr<VideoBackend> _backend;
};

} // namespace platform
