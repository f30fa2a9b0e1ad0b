// A downloaded promotion video: whatever the bytes, opening and decoding them ends in frames or an
// error, never a crash, and never a frame larger than the decoder allows.

#include "engine/render/Texture2D.h"
#include "fuzz/FuzzSupport.h"
#include "platform/video/VideoDecoder.h"

#include <cstdlib>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Quiet();
  const auto file = fuzz::Scratch() / "video.mp4";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  platform::VideoDecoder decoder;
  std::string error;
  if (!decoder.Open(file, &error))
    return 0;
  engine::Texture2D texture;
  // A few frames are enough to reach the decoder and the conversion.
  for (int i = 0; i < 8; ++i)
  {
    if (decoder.DecodeNext(&error) != platform::VideoDecoder::Result::Frame)
      break;
    decoder.CopyFrame(texture);
    if (texture.width() > platform::VideoDecoder::kMaxSide ||
        texture.height() > platform::VideoDecoder::kMaxSide)
      std::abort();
  }
  return 0;
}
