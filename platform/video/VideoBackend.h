#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace platform
{

// The decoding half of VideoDecoder, built as a module of its own (libstitchworks-video.so beside
// the binary) so that the video libraries it needs are loaded only when the first video is
// opened. Both sides are built together from this header; nothing here throws.
class VideoBackend
{
public:
  // Bumped whenever this interface changes, so a stale module is refused rather than called.
  static constexpr int kInterfaceVersion = 1;

  enum class Result
  {
    Frame,
    End,
    Error,
  };

  virtual ~VideoBackend() = default;

  // `maxSide` bounds the stored picture's sides and the picture as drawn.
  virtual bool Open(const std::filesystem::path& file, int maxSide, std::string* error) = 0;
  // The picture as it is drawn: upright (the rotation the file is tagged with applied) and at its
  // display aspect (non-square pixels widened or heightened).
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual double frameRate() const = 0;
  virtual int64_t declaredFrames() const = 0;
  virtual int64_t framesDecoded() const = 0;
  virtual Result DecodeNext(std::string* error) = 0;
  virtual double frameTime() const = 0;
  // Keeps the frame last decoded (a reference, no copy) for CopyHeldFrame; it survives later
  // decoding and rewinding.
  virtual void HoldFrame() = 0;
  // Writes the frame last decoded (or the held one) as 8-bit RGBA, bottom row first, into
  // `pixels` of width() * height() * 4 bytes; false when there is no such frame or the
  // conversion fails.
  virtual bool CopyFrame(bool held, std::span<uint8_t> pixels) = 0;
  virtual bool Rewind(std::string* error) = 0;
};

} // namespace platform

// The module's one entry point: makes a decoder when `interfaceVersion` is the module's own.
extern "C" void stitchworks_video_make_backend(int interfaceVersion,
                                               std::unique_ptr<platform::VideoBackend>* out);
