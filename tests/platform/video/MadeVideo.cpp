/*
 * Encodes small test media files with FFmpeg: MPEG-4 videos shaped by a recipe, and silent audio
 * files carrying a JPEG cover. Both makers follow the same order: allocate the container, open the
 * encoder, describe the streams, write the header, then paint or silence one reused frame, send it
 * and drain its packets, and at last flush and write the trailer. Whatever describes a stream has
 * to be set before the header goes out. Failures pass through one helper that fills the error text
 * and returns false.
 */
#include "platform/video/MadeVideo.h"

#include "platform/video/module/AvHandles.h"

// The FFmpeg headers declare plain C functions; without C linkage the calls would not link.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/samplefmt.h>
}

#include <memory>

namespace testsupport
{
namespace
{
// Closes an output on every return path, early failures included. The file has to be closed first,
// since freeing the context loses the pointer to it; `pb` is still null when the failure came
// before the file was opened.
struct OutputClose
{
  void operator()(AVFormatContext* f) const
  {
    if (f->pb)
      avio_closep(&f->pb);
    avformat_free_context(f);
  }
};

// Returns false so that callers can fail in one statement. A zero `code` means FFmpeg gave no
// reason, and the text is `what` alone. `error` is written unconditionally and must not be null.
bool Fail(std::string* error, const std::string& what, int code = 0)
{
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  if (code)
    av_strerror(code, text, sizeof text);
  *error = what + (code ? std::string(" (") + text + ")" : std::string());
  return false;
}

// Opens `file` and writes the container's header.
bool WriteHeader(AVFormatContext& format, const std::filesystem::path& file, std::string* error)
{
  format.flags |= AVFMT_FLAG_BITEXACT;
  if (int r = avio_open(&format.pb, file.c_str(), AVIO_FLAG_WRITE); r < 0)
    return Fail(error, "cannot write " + file.string(), r);
  // The muxer may replace a stream's time base here, which is why Drain rescales each packet to
  // the stream's current one.
  if (int r = avformat_write_header(&format, nullptr); r < 0)
    return Fail(error, "the header does not write", r);
  return true;
}

// Writes every packet the encoder has ready into `stream`; 0, or the first failure's code.
int Drain(AVCodecContext& encoder, AVPacket& packet, AVFormatContext& format, AVStream& stream)
{
  int r;
  while ((r = avcodec_receive_packet(&encoder, &packet)) == 0)
  {
    // The encoder counts in its own ticks. If the stream ended up at 1/12288, tick 1 of a 1/24
    // time base becomes 512.
    av_packet_rescale_ts(&packet, encoder.time_base, stream.time_base);
    packet.stream_index = stream.index;
    // This call takes over the packet's data and leaves the packet blank, so the same one can
    // receive again.
    if (int w = av_interleaved_write_frame(&format, &packet); w < 0)
      return w;
  }
  // EAGAIN means the encoder wants another frame and EOF that it is flushed; both are normal ends
  // of the loop.
  return r == AVERROR(EAGAIN) || r == AVERROR_EOF ? 0 : r;
}

// Fills a planar 4:2:0 frame: a bright top-left quarter, the rest dark. The dark luma runs through
// 16 to 19 with `index`, so neighbouring frames differ slightly yet stay dark.
void Paint(AVFrame& frame, int index)
{
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
    {
      const bool bright = x < frame.width / 2 && y < frame.height / 2;
      // Rows are addressed by linesize, not width, because FFmpeg may pad each row.
      frame.data[0][y * frame.linesize[0] + x] =
          static_cast<uint8_t>(bright ? 235 : 16 + index % 4);
    }
  // Chroma planes are half size, rounded up: a height of 5 has 3 chroma rows. The value 128 is
  // neutral, which leaves the picture grey.
  for (int plane = 1; plane < 3; ++plane)
    for (int y = 0; y < (frame.height + 1) / 2; ++y)
      for (int x = 0; x < (frame.width + 1) / 2; ++x)
        frame.data[plane][y * frame.linesize[plane] + x] = 128;
}
} // namespace

bool MakeVideo(const std::filesystem::path& file, const VideoRecipe& recipe, std::string* error)
{
  AVFormatContext* raw = nullptr;
  if (int r = avformat_alloc_output_context2(&raw, nullptr, nullptr, file.c_str()); r < 0)
    return Fail(error, "no container for " + file.string(), r);
  std::unique_ptr<AVFormatContext, OutputClose> format(raw);
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!codec)
    return Fail(error, "this FFmpeg has no MPEG-4 encoder");
  platform::av::Codec encoder(avcodec_alloc_context3(codec));
  AVStream* stream = avformat_new_stream(format.get(), nullptr);
  if (!encoder || !stream)
    return Fail(error, "out of memory");
  encoder->width = recipe.width;
  encoder->height = recipe.height;
  encoder->pix_fmt = AV_PIX_FMT_YUV420P;
  // One tick per frame, so a frame's pts is simply its number.
  encoder->time_base = AVRational{1, recipe.framesPerSecond};
  encoder->framerate = AVRational{recipe.framesPerSecond, 1};
  encoder->gop_size = 1; // every frame a key frame: any frame may come first
  encoder->max_b_frames = 0;
  encoder->sample_aspect_ratio = AVRational{recipe.pixelAspectNum, recipe.pixelAspectDen};
  encoder->flags |= AV_CODEC_FLAG_BITEXACT;
  // Containers such as MP4 keep the codec's setup data in their header instead of in the packets.
  // The flag only works when set before the encoder opens.
  if (format->oformat->flags & AVFMT_GLOBALHEADER)
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (int r = avcodec_open2(encoder.get(), codec, nullptr); r < 0)
    return Fail(error, "the encoder does not start", r);
  // Copied after opening, because that is when the encoder fills in its setup data.
  avcodec_parameters_from_context(stream->codecpar, encoder.get());
  stream->time_base = encoder->time_base;
  stream->avg_frame_rate = encoder->framerate;
  stream->sample_aspect_ratio = encoder->sample_aspect_ratio;
  // Whole turns need no tag: 4 quarter turns leave the file untagged, 5 tag it.
  if (recipe.quarterTurns % 4)
  {
    // The display matrix is nine 32-bit integers. The stream owns this memory, so it is not freed
    // here.
    auto* matrix = reinterpret_cast<int32_t*>(
        av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
    if (!matrix)
      return Fail(error, "out of memory");
    // Set with the clockwise turn, the matrix reads back as its negation: a phone's portrait
    // recording reads as -90, a quarter turn clockwise to show it upright.
    av_display_rotation_set(matrix, 90.0 * recipe.quarterTurns);
  }
  if (!WriteHeader(*format, file, error))
    return false;

  platform::av::Frame frame(av_frame_alloc());
  platform::av::Packet packet(av_packet_alloc());
  // av_frame_get_buffer sizes the planes from these three fields, so they come first.
  frame->width = recipe.width;
  frame->height = recipe.height;
  frame->format = AV_PIX_FMT_YUV420P;
  if (int r = av_frame_get_buffer(frame.get(), 0); r < 0)
    return Fail(error, "no picture buffer", r);
  const auto drain = [&] { return Drain(*encoder, *packet, *format, *stream); };
  // With 10 frames and 3 trimmed, pts runs from -3 to 6, and the seven frames from 0 on are the
  // ones shown.
  for (int i = 0; i < recipe.frames; ++i)
  {
    // The encoder may still hold a reference to the last picture; this gives the frame a buffer of
    // its own before it is repainted.
    av_frame_make_writable(frame.get());
    Paint(*frame, i);
    // Trimmed frames come before the start of the presentation: the edit list drops them.
    frame->pts = i - recipe.trimmedFrames;
    if (int r = avcodec_send_frame(encoder.get(), frame.get()); r < 0)
      return Fail(error, "frame " + std::to_string(i) + " does not encode", r);
    // Emptying the encoder after each frame keeps it from refusing the next one with EAGAIN.
    if (int r = drain(); r < 0)
      return Fail(error, "frame " + std::to_string(i) + " does not write", r);
  }
  // A null frame starts the flush, after which the drain collects what the encoder held back.
  avcodec_send_frame(encoder.get(), nullptr);
  if (int r = drain(); r < 0)
    return Fail(error, "the last frames do not write", r);
  if (int r = av_write_trailer(format.get()); r < 0)
    return Fail(error, "the trailer does not write", r);
  return true;
}

namespace
{
// The cover: a stream of `format` marked as its attached picture, and the one JPEG packet it
// holds, in `packet`.
bool MakeCover(AVFormatContext& format, int width, int height, AVPacket& packet, std::string* error)
{
  // Adds its stream to `format`, so it has to run before the header is written. The packet is only
  // filled here; the caller writes it.
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
  if (!codec)
    return Fail(error, "this FFmpeg has no JPEG encoder");
  platform::av::Codec encoder(avcodec_alloc_context3(codec));
  AVStream* stream = avformat_new_stream(&format, nullptr);
  platform::av::Frame frame(av_frame_alloc());
  if (!encoder || !stream || !frame)
    return Fail(error, "out of memory");
  encoder->width = width;
  encoder->height = height;
  // The full-range variant of 4:2:0, as JPEG uses; Paint's plane layout fits it unchanged.
  encoder->pix_fmt = AV_PIX_FMT_YUVJ420P;
  encoder->time_base = AVRational{1, 25};
  // With QSCALE the encoder works at the fixed quality in global_quality, given in lambda units,
  // instead of aiming at a bit rate.
  encoder->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
  encoder->global_quality = FF_QP2LAMBDA * 2;
  if (int r = avcodec_open2(encoder.get(), codec, nullptr); r < 0)
    return Fail(error, "the JPEG encoder does not start", r);
  frame->width = width;
  frame->height = height;
  frame->format = encoder->pix_fmt;
  if (int r = av_frame_get_buffer(frame.get(), 0); r < 0)
    return Fail(error, "no picture buffer", r);
  Paint(*frame, 0);
  frame->pts = 0;
  if (int r = avcodec_send_frame(encoder.get(), frame.get()); r < 0)
    return Fail(error, "the cover does not encode", r);
  // Each JPEG stands alone, so one frame in gives one packet out without a flush.
  if (int r = avcodec_receive_packet(encoder.get(), &packet); r < 0)
    return Fail(error, "the cover does not encode", r);
  avcodec_parameters_from_context(stream->codecpar, encoder.get());
  stream->disposition |= AV_DISPOSITION_ATTACHED_PIC;
  stream->time_base = encoder->time_base;
  packet.stream_index = stream->index;
  packet.flags |= AV_PKT_FLAG_KEY;
  return true;
}
} // namespace

bool MakeAudioWithCover(const std::filesystem::path& file, int width, int height,
                        std::string* error)
{
  AVFormatContext* raw = nullptr;
  if (int r = avformat_alloc_output_context2(&raw, nullptr, nullptr, file.c_str()); r < 0)
    return Fail(error, "no container for " + file.string(), r);
  std::unique_ptr<AVFormatContext, OutputClose> format(raw);
  // The match is exact: any extension but ".flac", even ".FLAC", gets AAC. FFmpeg picks the
  // container from the file name separately.
  const bool flac = file.extension() == ".flac";
  const AVCodec* codec = avcodec_find_encoder(flac ? AV_CODEC_ID_FLAC : AV_CODEC_ID_AAC);
  // An encoder that lists no sample formats is refused too, since the first entry is used below.
  if (!codec || !codec->sample_fmts)
    return Fail(error, std::string("this FFmpeg has no ") + (flac ? "FLAC" : "AAC") + " encoder");
  platform::av::Codec encoder(avcodec_alloc_context3(codec));
  AVStream* stream = avformat_new_stream(format.get(), nullptr);
  if (!encoder || !stream)
    return Fail(error, "out of memory");
  constexpr int kRate = 44100;
  encoder->sample_rate = kRate;
  encoder->sample_fmt = codec->sample_fmts[0];
  av_channel_layout_default(&encoder->ch_layout, 1);
  // One tick per sample, so a frame's pts is the index of its first sample.
  encoder->time_base = AVRational{1, kRate};
  encoder->flags |= AV_CODEC_FLAG_BITEXACT;
  if (format->oformat->flags & AVFMT_GLOBALHEADER)
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (int r = avcodec_open2(encoder.get(), codec, nullptr); r < 0)
    return Fail(error, "the audio encoder does not start", r);
  avcodec_parameters_from_context(stream->codecpar, encoder.get());
  stream->time_base = encoder->time_base;
  platform::av::Packet picture(av_packet_alloc());
  if (!picture)
    return Fail(error, "out of memory");
  // The audio stream already exists, so the cover's stream comes second, and both are in place
  // when the header is written.
  if (!MakeCover(*format, width, height, *picture, error))
    return false;

  if (!WriteHeader(*format, file, error))
    return false;
  // The cover goes first: its stream's only packet.
  if (int r = av_interleaved_write_frame(format.get(), picture.get()); r < 0)
    return Fail(error, "the cover does not write", r);

  platform::av::Frame frame(av_frame_alloc());
  platform::av::Packet packet(av_packet_alloc());
  // AAC takes blocks of a fixed size; a frame_size of 0 means the encoder sets none, and 1024 is
  // used.
  const int samples = encoder->frame_size > 0 ? encoder->frame_size : 1024;
  frame->nb_samples = samples;
  frame->format = encoder->sample_fmt;
  av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
  frame->sample_rate = kRate;
  if (int r = av_frame_get_buffer(frame.get(), 0); r < 0)
    return Fail(error, "no sound buffer", r);
  const auto drain = [&] { return Drain(*encoder, *packet, *format, *stream); };
  // A tenth of a second is 4410 samples. Blocks are sent whole, so with 1024 samples they start at
  // 0, 1024, 2048, 3072 and 4096: five blocks, 5120 samples.
  for (int64_t at = 0; at < kRate / 10; at += samples)
  {
    av_frame_make_writable(frame.get());
    // Silence depends on the sample format (unsigned samples rest at mid-range, not zero), so
    // FFmpeg fills it in.
    av_samples_set_silence(frame->data, 0, samples, 1, encoder->sample_fmt);
    frame->pts = at;
    if (int r = avcodec_send_frame(encoder.get(), frame.get()); r < 0)
      return Fail(error, "the sound does not encode", r);
    if (int r = drain(); r < 0)
      return Fail(error, "the sound does not write", r);
  }
  avcodec_send_frame(encoder.get(), nullptr);
  if (int r = drain(); r < 0)
    return Fail(error, "the last sound does not write", r);
  // Comes after the last packet, since the trailer completes the container; the file itself is
  // closed when `format` goes out of scope.
  if (int r = av_write_trailer(format.get()); r < 0)
    return Fail(error, "the trailer does not write", r);
  return true;
}
} // namespace testsupport
