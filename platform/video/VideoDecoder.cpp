/*
 * Reads one video stream with FFmpeg and turns its frames into texture pixels. Open fills a local
 * State and stores it only once every check has passed; until then the getters give defaults, and
 * DecodeNext and Rewind report an error. DecodeNext moves packets from the container to the
 * decoder until a frame comes out, and keeps that frame in `last`. CopyFrame converts it from
 * there, as often as wanted, without decoding again. Rewind resets the container, the decoder and
 * the counters together, so that they agree on the position.
 */
#include "platform/video/VideoDecoder.h"

#include "engine/render/Texture2D.h"

// FFmpeg's headers are plain C without a linkage guard, so without this block the linker would
// look for C++ names.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <mutex>

namespace platform
{
namespace
{
constexpr double kFallbackFrameRate = 30.0;

std::string AvText(int code)
{
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// FFmpeg's own messages would go to stderr; every failure is reported through `error` instead.
void QuietLibraries()
{
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// Gives false so that callers can return its result directly. A null `error` drops the message.
bool Fail(std::string* error, const std::string& message)
{
  if (error)
    *error = message;
  return false;
}

// FFmpeg's free functions take the address of a pointer and null it. Here that is the deleter's
// own copy, which is enough because unique_ptr gives up its pointer itself.
struct FormatClose
{
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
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
struct ScaleFree
{
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
} // namespace

// Owns all that an open video needs. Dropping it frees every FFmpeg object through its deleter, so
// the early returns in Open need no cleanup.
struct VideoDecoder::State
{
  std::string name; // the file, for messages
  std::unique_ptr<AVFormatContext, FormatClose> format;
  std::unique_ptr<AVCodecContext, CodecFree> codec;
  std::unique_ptr<AVFrame, FrameFree> frame; // the decoder's output slot, cleared by every call
  std::unique_ptr<AVFrame, FrameFree> last;  // the frame last decoded, kept for CopyFrame
  std::unique_ptr<AVPacket, PacketFree> packet;
  std::unique_ptr<SwsContext, ScaleFree> scale;
  int stream = -1;
  // Seconds per timestamp unit; startTime is counted in those units.
  double timeBase = 0.0;
  int64_t startTime = 0;
  double frameRate = kFallbackFrameRate;
  int64_t declaredFrames = 0;
  // Doubles as the zero-based number of the next frame, in messages and in the fallback for
  // frameTime.
  int64_t decoded = 0;
  double frameTime = 0.0;
  bool draining = false; // the file is read to its end; the decoder gives what it still holds
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::filesystem::path& file, std::string* error)
{
  // Comes before any check, so a failed Open leaves nothing open, not the video from before.
  Close();
  QuietLibraries();
  auto s = std::make_unique<State>();
  s->name = file.string();
  std::error_code ec;
  // The overload with an error code gives false on a file system error, where the other would
  // throw.
  if (!std::filesystem::is_regular_file(file, ec))
    return Fail(error, s->name + ": no such video file");

  AVFormatContext* format = nullptr;
  if (int r = avformat_open_input(&format, s->name.c_str(), nullptr, nullptr); r < 0)
    return Fail(error, s->name + ": not a video file (" + AvText(r) + ")");
  // Handed over only on success, since avformat_open_input frees the context itself when it fails.
  s->format.reset(format);
  if (int r = avformat_find_stream_info(format, nullptr); r < 0)
    return Fail(error, s->name + ": its streams do not read (" + AvText(r) + ")");

  const AVCodec* codec = nullptr;
  s->stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (s->stream < 0 || !codec)
    return Fail(error, s->name + ": holds no video stream that this build decodes");
  const AVStream* stream = format->streams[s->stream];
  const AVCodecParameters* parameters = stream->codecpar;
  if (parameters->width <= 0 || parameters->height <= 0 || parameters->width > kMaxSide ||
      parameters->height > kMaxSide)
    return Fail(error, s->name + ": a video of " + std::to_string(parameters->width) + " x " +
                           std::to_string(parameters->height) + " pixels (at most " +
                           std::to_string(kMaxSide) + " a side is played)");

  s->codec.reset(avcodec_alloc_context3(codec));
  s->frame.reset(av_frame_alloc());
  s->last.reset(av_frame_alloc());
  s->packet.reset(av_packet_alloc());
  if (!s->codec || !s->frame || !s->last || !s->packet)
    return Fail(error, s->name + ": out of memory for its decoder");
  if (int r = avcodec_parameters_to_context(s->codec.get(), parameters); r < 0)
    return Fail(error, s->name + ": its codec settings do not read (" + AvText(r) + ")");
  s->codec->thread_count = 1; // frames come out in order, at once, the same everywhere
  if (int r = avcodec_open2(s->codec.get(), codec, nullptr); r < 0)
    return Fail(error,
                s->name + ": its " + codec->name + " decoder does not start (" + AvText(r) + ")");

  s->timeBase = av_q2d(stream->time_base);
  s->startTime = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  // The average rate is preferred and r_frame_rate stands in for it; if neither is usable, the
  // fallback rate stays. 30000 / 1001 gives about 29.97.
  const AVRational rate =
      stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
  if (rate.num > 0 && rate.den > 0)
    s->frameRate = av_q2d(rate);
  // 0 means unknown and turns off the frame count check at the end of the stream.
  s->declaredFrames = stream->nb_frames > 0 ? stream->nb_frames : 0;
  // A container with an index (mp4, mov) says where its last frame lies: a file that stops
  // before it was cut short (a broken download), and is refused now rather than at its end.
  if (const int entries = avformat_index_get_entries_count(stream); entries > 0)
  {
    const AVIndexEntry* last = avformat_index_get_entry(const_cast<AVStream*>(stream), entries - 1);
    const int64_t size = format->pb ? avio_size(format->pb) : -1;
    // An entry at byte 9000 with 500 bytes needs a file of at least 9500 bytes, so one of 9200 is
    // refused. A size that cannot be told is negative and skips the check.
    if (last && size >= 0 && last->pos + last->size > size)
      return Fail(error, s->name + ": is cut short (" + std::to_string(size) + " bytes, its " +
                             "frames run to byte " + std::to_string(last->pos + last->size) + ")");
  }
  _state = std::move(s);
  return true;
}

void VideoDecoder::Close()
{
  _state.reset();
}

bool VideoDecoder::IsOpen() const
{
  return _state != nullptr;
}

int VideoDecoder::width() const
{
  return _state ? _state->codec->width : 0;
}

int VideoDecoder::height() const
{
  return _state ? _state->codec->height : 0;
}

double VideoDecoder::frameRate() const
{
  return _state ? _state->frameRate : kFallbackFrameRate;
}

int64_t VideoDecoder::declaredFrames() const
{
  return _state ? _state->declaredFrames : 0;
}

int64_t VideoDecoder::framesDecoded() const
{
  return _state ? _state->decoded : 0;
}

double VideoDecoder::frameTime() const
{
  return _state ? _state->frameTime : 0.0;
}

VideoDecoder::Result VideoDecoder::DecodeNext(std::string* error)
{
  if (!_state)
  {
    Fail(error, "no video is open");
    return Result::Error;
  }
  State& s = *_state;
  const auto failed = [&](const std::string& what)
  {
    Fail(error, s.name + ": " + what);
    return Result::Error;
  };
  // Asks for a frame first and reads a packet only when the decoder has none ready. One packet
  // need not give one frame, so a call may read several packets, or none.
  while (true)
  {
    const int received = avcodec_receive_frame(s.codec.get(), s.frame.get());
    if (received == 0)
    {
      AVFrame& f = *s.frame;
      if (f.width != s.codec->width || f.height != s.codec->height || f.width <= 0 ||
          f.height <= 0 || f.width > kMaxSide || f.height > kMaxSide)
        return failed("frame " + std::to_string(s.decoded) + " changes the picture size");
      const int64_t pts = f.best_effort_timestamp;
      // With a start of 1000, a timestamp of 4000 and a time base of 1/1000, the frame lies at 3
      // seconds. Without a timestamp the count before the increment is used: frame 45 at 30 a
      // second lies at 1.5.
      s.frameTime = pts == AV_NOPTS_VALUE ? static_cast<double>(s.decoded) / s.frameRate
                                          : static_cast<double>(pts - s.startTime) * s.timeBase;
      ++s.decoded;
      // av_frame_move_ref overwrites its target without freeing it, so `last` is emptied first.
      // The move leaves `frame` blank for the next call.
      av_frame_unref(s.last.get());
      av_frame_move_ref(s.last.get(), s.frame.get());
      return Result::Frame;
    }
    if (received == AVERROR_EOF)
    {
      // Reached once the decoder has given up all its frames. Fewer than declared is an error,
      // more is accepted, and a count of 0 declares nothing.
      if (s.declaredFrames > 0 && s.decoded < s.declaredFrames)
        return failed("ends after " + std::to_string(s.decoded) + " of its " +
                      std::to_string(s.declaredFrames) + " frames (the file is cut short)");
      if (s.decoded == 0)
        return failed("holds no frame");
      return Result::End;
    }
    if (received != AVERROR(EAGAIN))
      return failed("frame " + std::to_string(s.decoded) + " does not decode (" + AvText(received) +
                    ")");

    // The decoder wants input.
    const int read = av_read_frame(s.format.get(), s.packet.get());
    if (read == AVERROR_EOF)
    {
      // A second end of file means the decoder still asks for input after being told there is
      // none. Failing here keeps the loop from running forever.
      if (s.draining)
        return failed("the decoder did not finish");
      s.draining = true;
      // A null packet announces the end of input, upon which the decoder releases the frames it
      // held back for reordering.
      avcodec_send_packet(s.codec.get(), nullptr);
      continue;
    }
    if (read < 0)
      return failed("reading stops after frame " + std::to_string(s.decoded) + " (" + AvText(read) +
                    ")");
    // Packets of other streams, such as audio, are passed over, but each still has to be released
    // before the next read.
    if (s.packet->stream_index != s.stream)
    {
      av_packet_unref(s.packet.get());
      continue;
    }
    const int sent = avcodec_send_packet(s.codec.get(), s.packet.get());
    // The decoder takes its own reference to the data it needs, so the packet can be released
    // before the result is looked at.
    av_packet_unref(s.packet.get());
    if (sent < 0 && sent != AVERROR(EAGAIN))
      return failed("frame " + std::to_string(s.decoded) + " does not decode (" + AvText(sent) +
                    ")");
  }
}

void VideoDecoder::CopyFrame(engine::Texture2D& texture)
{
  // An empty AVFrame has format -1, so before the first frame and after Rewind the texture is left
  // as it is.
  if (!_state || _state->last->format < 0 || _state->last->width <= 0)
    return;
  State& s = *_state;
  const AVFrame& f = *s.last;
  // sws_getCachedContext either returns the old context or frees it and makes another. Ownership
  // must be released to it first, or the old context could be freed twice.
  s.scale.reset(sws_getCachedContext(s.scale.release(), f.width, f.height,
                                     static_cast<AVPixelFormat>(f.format), f.width, f.height,
                                     AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!s.scale)
    return;
  if (texture.width() != f.width || texture.height() != f.height)
    texture.Reinitialize(f.width, f.height);
  const auto pixels = texture.EditPixels();
  // The texture's rows run bottom to top, the frame's top to bottom: write from the last row up.
  const int rowBytes = f.width * 4;
  uint8_t* destination[4] = {pixels.data() + static_cast<size_t>(f.height - 1) * rowBytes, nullptr,
                             nullptr, nullptr};
  // A frame of 4 x 3 pixels has rows of 16 bytes: writing starts at byte 32, and the negative
  // stride leads on to 16 and then 0.
  const int strides[4] = {-rowBytes, 0, 0, 0};
  sws_scale(s.scale.get(), f.data, f.linesize, 0, f.height, destination, strides);
}

bool VideoDecoder::Rewind(std::string* error)
{
  if (!_state)
    return Fail(error, "no video is open");
  State& s = *_state;
  // The backward flag picks a keyframe at or before the start, as decoding has to begin at a
  // keyframe.
  if (int r = av_seek_frame(s.format.get(), s.stream, s.startTime, AVSEEK_FLAG_BACKWARD); r < 0)
    return Fail(error, s.name + ": cannot go back to its start (" + AvText(r) + ")");
  // Drops frames buffered before the seek. It is also what lets a decoder that was drained to its
  // end accept packets again.
  avcodec_flush_buffers(s.codec.get());
  av_frame_unref(s.last.get());
  // The counters restart too, or the frame count check and the fallback times would go on from the
  // earlier run.
  s.decoded = 0;
  s.frameTime = 0.0;
  s.draining = false;
  return true;
}

} // namespace platform
