#pragma once

// Owning handles of FFmpeg's objects, freed by their own functions. Included by code built on
// FFmpeg's libraries only (the decoding module, the tests that make videos).

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>

namespace platform::av
{
struct CodecFree
{
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree
{
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree
{
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using Codec = std::unique_ptr<AVCodecContext, CodecFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;
} // namespace platform::av
