#pragma once

#include "engine/core/Scene.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine
{
class Texture2D;
}

namespace platform
{

// An asynchronous read-back of a texture's pixels. Poll it: once done, data() holds width x
// height pixels of 4 bytes (r, g, b, a), row after row from the bottom; a failed request is done
// with hasError() set and no data.
class ReadbackRequest
{
public:
  bool done() const { return _done; }
  bool hasError() const { return _hasError; }
  const std::vector<uint8_t>& data() const { return _data; }
  int width() const { return _width; }
  int height() const { return _height; }

private:
  friend class Readback;
  std::weak_ptr<const engine::Texture2D> _source;
  std::vector<uint8_t> _data;
  int _width = 0;
  int _height = 0;
  bool _done = false;
  bool _hasError = false;
};

// Reading textures back to memory: scene.System<Readback>(). An asynchronous request completes
// at the end of the frame it was made in (after the frame's painting), with the texture as it
// is then; a request for a texture that is gone by then fails. Devices without asynchronous
// read-back use ReadPixels, which copies at once.
class Readback : public engine::FrameSystem
{
public:
  // Test switches: how asynchronous requests end.
  enum class Outcome
  {
    Complete,    // done with the data
    Fail,        // done with the error flag
    NeverFinish, // stays pending for ever
  };

  explicit Readback(engine::Scene&) {}

  // Whether the device supports asynchronous read-back (a switch; on by default).
  bool asyncSupported = true;
  Outcome outcome = Outcome::Complete;

  bool SupportsAsyncGPUReadback() const { return asyncSupported; }
  // Requests the pixels of `texture` (mip level 0, the only one). Never null.
  std::shared_ptr<ReadbackRequest> Request(const std::shared_ptr<const engine::Texture2D>& texture);
  // Copies the rectangle (x, y, w, h) of `source` into `target` at (destX, destY); the parts
  // outside either image are left out.
  static void ReadPixels(const engine::Texture2D& source, int x, int y, int w, int h,
                         engine::Texture2D& target, int destX, int destY);

  int PendingCount() const { return static_cast<int>(_pending.size()); }

  void OnEndOfFrame() override;

private:
  std::vector<std::shared_ptr<ReadbackRequest>> _pending;
};

} // namespace platform
