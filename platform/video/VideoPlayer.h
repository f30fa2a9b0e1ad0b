#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "platform/video/VideoDecoder.h"

#include <memory>
#include <string>

namespace engine
{
class Texture2D;
}

namespace platform
{

// Plays a video file into a texture (show it with an engine::ui::RawImage), the phone's video
// player simulated with our own decoder. Frames advance on the engine's unscaled clock in
// Update, headless as in the window: a test stepping the scene decodes exactly the frames a
// player would see, and the window uploads the texture only when a new frame was written (its
// revision moved).
//
// Prepare() opens the file and decodes its first frame in the next Update; IsPrepared() then
// holds, or OnError is raised. Play() prepares first if needed and raises OnStarted in the
// Update that shows the first frame. At the end a looping player (the default: a promotion
// plays until its panel closes) starts again from the first frame and raises
// OnLoopPointReached; one that does not loop raises it and stops on the last frame. A file that
// does not decode, at any point, stops the player and raises OnError with the reason.
//
// Stop() closes the file: a later Play() prepares again. Listeners may call Stop() (or destroy
// the player's object) from inside OnError and OnStarted.
class VideoPlayer : public engine::Component
{
public:
  VideoPlayer();

  // "file://" followed by an absolute path; anything else fails at Prepare with OnError.
  void SetUrl(std::string url);
  const std::string& url() const { return _url; }
  bool isLooping = true;

  void Prepare();
  void Play();
  void Stop();

  bool IsPrepared() const { return _prepared; }
  bool IsPlaying() const { return _playing; }
  // The frame on show; kept when the player stops.
  const std::shared_ptr<engine::Texture2D>& texture() const { return _texture; }
  // Frames written to the texture since Play (all loops counted). At most one a game frame: when
  // several are due (a video faster than the game, a long frame), only the last is written.
  long framesShown() const { return _framesShown; }

  engine::Event<> OnStarted;
  engine::Event<const std::string&> OnError;
  engine::Event<> OnLoopPointReached;

protected:
  void Update() override;

private:
  bool OpenAndDecodeFirst(std::string& error);
  // Decodes the frame after the one pending; false when the player has stopped (end or error).
  bool DecodeAhead();
  void Fail(const std::string& error);

  std::string _url;
  VideoDecoder _decoder;
  std::shared_ptr<engine::Texture2D> _texture;
  bool _preparing = false;
  bool _prepared = false;
  bool _playing = false;
  bool _playRequested = false;
  bool _startedRaised = false;
  // The decoded frame not yet written to the texture, and when it is due (seconds of play).
  bool _hasPending = false;
  bool _pendingWritten = false; // the pending frame is already in the texture (the first one)
  double _pendingTime = 0.0;
  double _clock = 0.0;
  double _loopOffset = 0.0; // play time at which the current pass began
  long _framesShown = 0;
};

} // namespace platform
