#pragma once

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

// Reads the first video stream of a file frame by frame with FFmpeg's libraries (libavformat,
// libavcodec, libswscale). Nothing here throws or writes to stderr: every failure returns false
// or Result::Error with `error` naming the file and what went wrong. A file that cannot be
// opened, that holds no video stream, whose packets do not decode, or that ends before the
// frame count its header gives (a truncated download) is such a failure.
//
// Single-threaded and deterministic: the same file gives the same frames on every machine.
class VideoDecoder
{
public:
  // Videos larger than this on a side are refused, so a hostile header cannot make the texture
  // allocation fail.
  static constexpr int kMaxSide = 4096;

  enum class Result
  {
    Frame, // a frame was decoded: frameTime() and CopyFrame() describe it
    End,   // the stream ended after all the frames its header gives
    Error,
  };

  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // Opens `file` and its decoder. A decoder already open is closed first.
  bool Open(const std::filesystem::path& file, std::string* error);
  void Close();
  bool IsOpen() const;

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
  // texture layout), resizing it to the video's size when it differs. Marks the texture changed.
  void CopyFrame(engine::Texture2D& texture);

  // Back to the first frame.
  bool Rewind(std::string* error);

private:
  struct State;
  std::unique_ptr<State> _state;
};

} // namespace platform
