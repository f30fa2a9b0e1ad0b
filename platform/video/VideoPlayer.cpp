#include "platform/video/VideoPlayer.h"

#include "engine/core/Time.h"
#include "engine/render/Texture2D.h"

#include <cmath>
#include <filesystem>
#include <string_view>

namespace platform
{
namespace
{
constexpr std::string_view kFileScheme = "file://";
} // namespace

VideoPlayer::VideoPlayer() : _texture(std::make_shared<engine::Texture2D>()) {}

void VideoPlayer::SetUrl(std::string url)
{
  if (url == _url)
    return;
  Stop();
  _url = std::move(url);
}

void VideoPlayer::Prepare()
{
  if (!_prepared)
    _preparing = true;
}

void VideoPlayer::Play()
{
  if (_playing)
    return;
  // A player that ran to its end (not looping) starts again from the first frame.
  if (_prepared && !_hasPending)
    Stop();
  _playRequested = true;
  Prepare();
}

void VideoPlayer::Stop()
{
  _decoder.Close();
  _preparing = false;
  _prepared = false;
  _playing = false;
  _playRequested = false;
  _startedRaised = false;
  _hasPending = false;
  _pendingWritten = false;
  _pendingTime = 0.0;
  _clock = 0.0;
  _loopOffset = 0.0;
}

bool VideoPlayer::OpenAndDecodeFirst(std::string& error)
{
  if (!_url.starts_with(kFileScheme))
  {
    error = "\"" + _url + "\" is not a file:// address";
    return false;
  }
  const std::filesystem::path file(_url.substr(kFileScheme.size()));
  if (!file.is_absolute())
  {
    error = "\"" + _url + "\" does not name an absolute path";
    return false;
  }
  if (!_decoder.Open(file, &error))
    return false;
  if (_decoder.DecodeNext(&error) != VideoDecoder::Result::Frame)
  {
    _decoder.Close();
    return false;
  }
  // A prepared player shows its first frame.
  _decoder.CopyFrame(*_texture);
  _pendingWritten = true;
  _hasPending = true;
  _pendingTime = _decoder.frameTime();
  _loopOffset = 0.0;
  return true;
}

bool VideoPlayer::DecodeAhead()
{
  std::string error;
  VideoDecoder::Result result = _decoder.DecodeNext(&error);
  if (result == VideoDecoder::Result::Frame)
  {
    _pendingTime = _loopOffset + _decoder.frameTime();
    return true;
  }
  if (result == VideoDecoder::Result::Error)
  {
    Fail(error);
    return false;
  }
  // The end: the pass lasted until the last frame's time plus one frame.
  const double passLength = _decoder.frameTime() + 1.0 / _decoder.frameRate();
  if (!isLooping)
  {
    _hasPending = false;
    _playing = false;
    OnLoopPointReached.Invoke();
    return false;
  }
  if (!_decoder.Rewind(&error))
  {
    Fail(error);
    return false;
  }
  result = _decoder.DecodeNext(&error);
  if (result != VideoDecoder::Result::Frame)
  {
    Fail(result == VideoDecoder::Result::Error ? error : _url + ": no frame after going back");
    return false;
  }
  _loopOffset += passLength;
  // Passes that would end before now are skipped whole, so a short video at a high rate goes
  // back at most twice a game frame, not once for every pass it missed.
  if (passLength > 0.0 && _clock - _loopOffset >= passLength)
    _loopOffset += std::floor((_clock - _loopOffset) / passLength) * passLength;
  _pendingTime = _loopOffset + _decoder.frameTime();
  OnLoopPointReached.Invoke();
  return _playing; // a listener may have stopped the player
}

void VideoPlayer::Fail(const std::string& error)
{
  Stop();
  OnError.Invoke(error);
}

void VideoPlayer::Update()
{
  if (_preparing)
  {
    _preparing = false;
    std::string error;
    if (!OpenAndDecodeFirst(error))
      return Fail(error);
    _prepared = true;
  }
  if (_playRequested && _prepared)
  {
    _playRequested = false;
    _playing = true;
    _startedRaised = false;
    _framesShown = 0;
    _clock = _pendingTime;
  }
  if (!_playing)
    return;
  if (_startedRaised)
    _clock += time().unscaledDeltaTime();
  // Skips to the frame that is due: the ones it passes are decoded, never converted.
  bool due = false, convert = false;
  while (_hasPending && _pendingTime <= _clock)
  {
    _decoder.HoldFrame();
    due = true;
    convert = !_pendingWritten; // the first frame is already in the texture since Prepare
    _pendingWritten = false;
    if (!DecodeAhead())
      break;
  }
  if (due)
  {
    if (convert && _decoder.IsOpen())
      _decoder.CopyHeldFrame(*_texture);
    ++_framesShown;
  }
  if (_playing && !_startedRaised)
  {
    _startedRaised = true;
    OnStarted.Invoke();
  }
}

} // namespace platform
