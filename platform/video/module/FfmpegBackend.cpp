// The video decoding module: FFmpeg's libraries (libavformat, libavcodec, libswscale) behind
// VideoBackend. Built as libstitchworks-video.so and loaded by VideoDecoder on first use.

#include "platform/video/VideoBackend.h"
#include "platform/video/module/AvHandles.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace platform
{
namespace
{
constexpr double kFallbackFrameRate = 30.0;
// The scaler's vector code writes whole blocks, past the end of a row and of the picture: its
// rows get this much room beyond the pixels, and so does the end of its buffer.
constexpr int kScalerSlack = 64;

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

bool Fail(std::string* error, const std::string& message)
{
  if (error)
    *error = message;
  return false;
}

struct FormatClose
{
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct ScaleFree
{
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct AvFree
{
  void operator()(uint8_t* p) const { av_free(p); }
};

// Quarter turns clockwise that bring the stored picture upright, from the stream's display
// matrix (0 when it has none).
int QuarterTurns(const AVStream& stream)
{
  size_t size = 0;
  const uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  if (!matrix || size < 9 * sizeof(int32_t))
    return 0;
  int32_t values[9];
  std::memcpy(values, matrix, sizeof values);
  const double counterClockwise = av_display_rotation_get(values);
  if (!std::isfinite(counterClockwise))
    return 0;
  const long turns = std::lround(-counterClockwise / 90.0);
  return static_cast<int>(((turns % 4) + 4) % 4);
}

// Frames the container's index gives, leaving out those an edit list drops; 0 when it gives
// none.
int64_t IndexedFrames(const AVStream& stream)
{
  AVStream& s = const_cast<AVStream&>(stream);
  const int entries = avformat_index_get_entries_count(&s);
  int64_t frames = 0;
  for (int i = 0; i < entries; ++i)
    if (const AVIndexEntry* entry = avformat_index_get_entry(&s, i);
        entry && !(entry->flags & AVINDEX_DISCARD_FRAME))
      ++frames;
  return frames;
}

class FfmpegBackend final : public VideoBackend
{
public:
  bool Open(const std::filesystem::path& file, int maxSide, std::string* error) override;
  int width() const override { return _quarterTurns % 2 ? _scaledHeight : _scaledWidth; }
  int height() const override { return _quarterTurns % 2 ? _scaledWidth : _scaledHeight; }
  double frameRate() const override { return _frameRate; }
  int64_t declaredFrames() const override { return _declaredFrames; }
  int64_t framesDecoded() const override { return _decoded; }
  Result DecodeNext(std::string* error) override;
  double frameTime() const override { return _frameTime; }
  void HoldFrame() override;
  bool CopyFrame(bool held, std::span<uint8_t> pixels) override;
  bool Rewind(std::string* error) override;

private:
  std::string _name; // the file, for messages
  std::unique_ptr<AVFormatContext, FormatClose> _format;
  av::Codec _codec;
  av::Frame _frame; // the decoder's output slot, cleared by every call
  av::Frame _last;  // the frame last decoded
  av::Frame _held;  // the frame kept for CopyFrame(held)
  av::Packet _packet;
  std::unique_ptr<SwsContext, ScaleFree> _scale;
  // The scaler's output, upright but not yet turned, in its own padded rows.
  std::unique_ptr<uint8_t, AvFree> _scaled;
  int _scaledStride = 0;
  int _scaledWidth = 0;
  int _scaledHeight = 0;
  int _quarterTurns = 0;
  int _stream = -1;
  double _timeBase = 0.0;
  int64_t _startTime = 0;
  double _frameRate = kFallbackFrameRate;
  int64_t _declaredFrames = 0;
  int64_t _decoded = 0;
  double _frameTime = 0.0;
  bool _draining = false; // the file is read to its end; the decoder gives what it still holds
};

bool FfmpegBackend::Open(const std::filesystem::path& file, int maxSide, std::string* error)
{
  QuietLibraries();
  _name = file.string();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    return Fail(error, _name + ": no such video file");

  AVFormatContext* format = nullptr;
  if (int r = avformat_open_input(&format, _name.c_str(), nullptr, nullptr); r < 0)
    return Fail(error, _name + ": not a video file (" + AvText(r) + ")");
  _format.reset(format);
  if (int r = avformat_find_stream_info(format, nullptr); r < 0)
    return Fail(error, _name + ": its streams do not read (" + AvText(r) + ")");

  const AVCodec* codec = nullptr;
  _stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (_stream < 0 || !codec)
    return Fail(error, _name + ": holds no video stream that this build decodes");
  const AVStream* stream = format->streams[_stream];
  const AVCodecParameters* parameters = stream->codecpar;
  if (parameters->width <= 0 || parameters->height <= 0 || parameters->width > maxSide ||
      parameters->height > maxSide)
    return Fail(error, _name + ": a video of " + std::to_string(parameters->width) + " x " +
                           std::to_string(parameters->height) + " pixels (at most " +
                           std::to_string(maxSide) + " a side is played)");

  _codec.reset(avcodec_alloc_context3(codec));
  _frame.reset(av_frame_alloc());
  _last.reset(av_frame_alloc());
  _held.reset(av_frame_alloc());
  _packet.reset(av_packet_alloc());
  if (!_codec || !_frame || !_last || !_held || !_packet)
    return Fail(error, _name + ": out of memory for its decoder");
  if (int r = avcodec_parameters_to_context(_codec.get(), parameters); r < 0)
    return Fail(error, _name + ": its codec settings do not read (" + AvText(r) + ")");
  _codec->thread_count = 1; // frames come out in order, at once, the same everywhere
  if (int r = avcodec_open2(_codec.get(), codec, nullptr); r < 0)
    return Fail(error,
                _name + ": its " + codec->name + " decoder does not start (" + AvText(r) + ")");

  _timeBase = av_q2d(stream->time_base);
  _startTime = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  const AVRational rate =
      stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
  if (rate.num > 0 && rate.den > 0)
    _frameRate = av_q2d(rate);
  // A container with an index (mp4, mov) counts its frames there, without those its edit list
  // drops (a trimmed video); others may give a count in their header.
  _declaredFrames = IndexedFrames(*stream);
  if (_declaredFrames == 0)
    _declaredFrames = stream->nb_frames > 0 ? stream->nb_frames : 0;
  // The index also says where the last frame lies: a file that stops before it was cut short
  // (a broken download), and is refused now rather than at its end.
  if (const int entries = avformat_index_get_entries_count(stream); entries > 0)
  {
    const AVIndexEntry* last = avformat_index_get_entry(const_cast<AVStream*>(stream), entries - 1);
    const int64_t size = format->pb ? avio_size(format->pb) : -1;
    if (last && size >= 0 && last->pos + last->size > size)
      return Fail(error, _name + ": is cut short (" + std::to_string(size) + " bytes, its " +
                             "frames run to byte " + std::to_string(last->pos + last->size) + ")");
  }

  // Drawn upright at the display aspect: non-square pixels widen (or heighten) the picture,
  // within the largest side played.
  _quarterTurns = QuarterTurns(*stream);
  const AVRational pixelAspect =
      av_guess_sample_aspect_ratio(format, format->streams[_stream], nullptr);
  double aspect = 1.0;
  if (pixelAspect.num > 0 && pixelAspect.den > 0)
    aspect = av_q2d(pixelAspect);
  double w = parameters->width, h = parameters->height;
  if (aspect > 1.0)
    w *= aspect;
  else if (aspect < 1.0)
    h /= aspect;
  if (const double over = std::max(w, h) / maxSide; over > 1.0)
  {
    w /= over;
    h /= over;
  }
  _scaledWidth = std::max(1, static_cast<int>(std::lround(w)));
  _scaledHeight = std::max(1, static_cast<int>(std::lround(h)));
  _scaledStride = FFALIGN(_scaledWidth * 4 + kScalerSlack, 64);
  _scaled.reset(static_cast<uint8_t*>(
      av_malloc(static_cast<size_t>(_scaledStride) * _scaledHeight + kScalerSlack)));
  if (!_scaled)
    return Fail(error, _name + ": out of memory for its pictures");
  return true;
}

VideoBackend::Result FfmpegBackend::DecodeNext(std::string* error)
{
  const auto failed = [&](const std::string& what)
  {
    Fail(error, _name + ": " + what);
    return Result::Error;
  };
  while (true)
  {
    const int received = avcodec_receive_frame(_codec.get(), _frame.get());
    if (received == 0)
    {
      AVFrame& f = *_frame;
      if (f.width != _codec->width || f.height != _codec->height || f.width <= 0 || f.height <= 0 ||
          f.width != _format->streams[_stream]->codecpar->width ||
          f.height != _format->streams[_stream]->codecpar->height)
        return failed("frame " + std::to_string(_decoded) + " changes the picture size");
      const int64_t pts = f.best_effort_timestamp;
      _frameTime = pts == AV_NOPTS_VALUE ? static_cast<double>(_decoded) / _frameRate
                                         : static_cast<double>(pts - _startTime) * _timeBase;
      ++_decoded;
      av_frame_unref(_last.get());
      av_frame_move_ref(_last.get(), _frame.get());
      return Result::Frame;
    }
    if (received == AVERROR_EOF)
    {
      if (_declaredFrames > 0 && _decoded < _declaredFrames)
        return failed("ends after " + std::to_string(_decoded) + " of its " +
                      std::to_string(_declaredFrames) + " frames (the file is cut short)");
      if (_decoded == 0)
        return failed("holds no frame");
      return Result::End;
    }
    if (received != AVERROR(EAGAIN))
      return failed("frame " + std::to_string(_decoded) + " does not decode (" + AvText(received) +
                    ")");

    // The decoder wants input.
    const int read = av_read_frame(_format.get(), _packet.get());
    if (read == AVERROR_EOF)
    {
      if (_draining)
        return failed("the decoder did not finish");
      _draining = true;
      avcodec_send_packet(_codec.get(), nullptr);
      continue;
    }
    if (read < 0)
      return failed("reading stops after frame " + std::to_string(_decoded) + " (" + AvText(read) +
                    ")");
    if (_packet->stream_index != _stream)
    {
      av_packet_unref(_packet.get());
      continue;
    }
    const int sent = avcodec_send_packet(_codec.get(), _packet.get());
    av_packet_unref(_packet.get());
    if (sent < 0 && sent != AVERROR(EAGAIN))
      return failed("frame " + std::to_string(_decoded) + " does not decode (" + AvText(sent) +
                    ")");
  }
}

void FfmpegBackend::HoldFrame()
{
  av_frame_unref(_held.get());
  if (_last->format >= 0 && _last->width > 0)
    av_frame_ref(_held.get(), _last.get());
}

bool FfmpegBackend::CopyFrame(bool held, std::span<uint8_t> pixels)
{
  const AVFrame& f = held ? *_held : *_last;
  const int outWidth = width(), outHeight = height();
  if (f.format < 0 || f.width <= 0 || f.height <= 0 || !_scaled ||
      pixels.size() != static_cast<size_t>(outWidth) * outHeight * 4)
    return false;
  _scale.reset(sws_getCachedContext(
      _scale.release(), f.width, f.height, static_cast<AVPixelFormat>(f.format), _scaledWidth,
      _scaledHeight, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!_scale)
    return false;
  // The scaler writes into its own padded rows, top row first; the rows are then turned upright
  // and laid bottom row first, the texture's order.
  uint8_t* destination[4] = {_scaled.get(), nullptr, nullptr, nullptr};
  const int strides[4] = {_scaledStride, 0, 0, 0};
  if (sws_scale(_scale.get(), f.data, f.linesize, 0, f.height, destination, strides) !=
      _scaledHeight)
    return false;
  const uint8_t* source = _scaled.get();
  const size_t outRow = static_cast<size_t>(outWidth) * 4;
  const auto sourcePixel = [&](int x, int y) { return source + y * _scaledStride + x * 4; };
  for (int y = 0; y < outHeight; ++y)
  {
    // Row y of the upright picture, counted from its top, lands at texture row outHeight-1-y.
    uint8_t* row = pixels.data() + static_cast<size_t>(outHeight - 1 - y) * outRow;
    switch (_quarterTurns)
    {
    case 0:
      std::memcpy(row, sourcePixel(0, y), outRow);
      break;
    case 1: // a quarter turn clockwise: the picture's left column becomes the top row
      for (int x = 0; x < outWidth; ++x)
        std::memcpy(row + x * 4, sourcePixel(y, _scaledHeight - 1 - x), 4);
      break;
    case 2:
      for (int x = 0; x < outWidth; ++x)
        std::memcpy(row + x * 4, sourcePixel(_scaledWidth - 1 - x, _scaledHeight - 1 - y), 4);
      break;
    default: // three quarter turns: the right column becomes the top row
      for (int x = 0; x < outWidth; ++x)
        std::memcpy(row + x * 4, sourcePixel(_scaledWidth - 1 - y, x), 4);
      break;
    }
  }
  return true;
}

bool FfmpegBackend::Rewind(std::string* error)
{
  if (int r = av_seek_frame(_format.get(), _stream, _startTime, AVSEEK_FLAG_BACKWARD); r < 0)
    return Fail(error, _name + ": cannot go back to its start (" + AvText(r) + ")");
  avcodec_flush_buffers(_codec.get());
  av_frame_unref(_last.get());
  _decoded = 0;
  _frameTime = 0.0;
  _draining = false;
  return true;
}
} // namespace
} // namespace platform

extern "C" void stitchworks_video_make_backend(int interfaceVersion,
                                               std::unique_ptr<platform::VideoBackend>* out)
{
  if (out && interfaceVersion == platform::VideoBackend::kInterfaceVersion)
    *out = std::make_unique<platform::FfmpegBackend>();
}
