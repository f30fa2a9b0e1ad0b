#pragma once

#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchSource.h"

#include <memory>
#include <utility>
#include <vector>

namespace engine
{

// The scene's touch input (scene.System<Input>()): reads its source once per frame in the input
// phase, so every component sees the same touches for the whole frame. Without a source there are
// no touches.
class Input : public FrameSystem
{
public:
  explicit Input(Scene& scene);

  void OnInput() override;

  // Replaces the source. Fingers still down from the old source are reported Canceled in the next
  // frame, so listeners never miss the end of a touch.
  void SetSource(std::unique_ptr<TouchSource> source);
  // Makes a source of type S, installs it and returns it for the caller to drive.
  template <class S, class... Args> S& UseSource(Args&&... args)
  {
    auto source = std::make_unique<S>(std::forward<Args>(args)...);
    S& ref = *source;
    SetSource(std::move(source));
    return ref;
  }
  TouchSource* source() const { return _source.get(); }

  int touchCount() const { return static_cast<int>(_touches.size()); }
  // The touch at `index` (0 .. touchCount() - 1) this frame. Out of range: logs an error and
  // returns a Canceled touch with finger id -1.
  const Touch& GetTouch(int index) const;
  const std::vector<Touch>& touches() const { return _touches; }

private:
  std::unique_ptr<TouchSource> _source;
  std::vector<Touch> _touches;
  std::vector<Touch> _cancelNext;
};

} // namespace engine
