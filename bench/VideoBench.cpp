// One frame of the shipped cross-promotion video (144 x 256, H.264): decoding it alone, and
// decoding it plus the conversion into the RGBA texture the panel shows, as the player does for
// every frame it shows. The file starts over at its end, so the frames average a whole pass.

#include "engine/render/Texture2D.h"
#include "platform/video/VideoDecoder.h"
#include "support/TestVideo.h"

#include <benchmark/benchmark.h>
#include <string>

namespace
{
void DecodeFrames(benchmark::State& state, bool convert)
{
  platform::VideoDecoder decoder;
  std::string error;
  if (!decoder.Open(testsupport::TestVideo(), &error))
  {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::Texture2D texture;
  for (auto _ : state)
  {
    if (decoder.DecodeNext(&error) != platform::VideoDecoder::Result::Frame)
    {
      state.PauseTiming();
      decoder.Rewind(&error);
      state.ResumeTiming();
      if (decoder.DecodeNext(&error) != platform::VideoDecoder::Result::Frame)
      {
        state.SkipWithError(error.c_str());
        return;
      }
    }
    if (convert)
      decoder.CopyFrame(texture);
    benchmark::DoNotOptimize(texture.revision());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_VideoDecodeFrame(benchmark::State& state)
{
  DecodeFrames(state, false);
}
BENCHMARK(BM_VideoDecodeFrame);

void BM_VideoDecodeFrameToTexture(benchmark::State& state)
{
  DecodeFrames(state, true);
}
BENCHMARK(BM_VideoDecodeFrameToTexture);
} // namespace

BENCHMARK_MAIN();
