/*
 * Copies texture pixels to memory, either later or at once. Request queues an object the caller
 * polls, and OnEndOfFrame fills or fails everything queued, as `outcome` directs; ReadPixels
 * copies a clipped rectangle immediately and uses no queue.
 */
#include "platform/painting/Readback.h"

#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cstring>

namespace platform
{

std::shared_ptr<ReadbackRequest>
Readback::Request(const std::shared_ptr<const engine::Texture2D>& texture)
{
  auto request = std::make_shared<ReadbackRequest>();
  // Held weakly, so a waiting request does not keep its texture alive; a null or destroyed texture
  // makes the lock fail later and the request end with an error.
  request->_source = texture;
  _pending.push_back(request);
  return request;
}

void Readback::OnEndOfFrame()
{
  // The requests stay queued, so they are still answered if `outcome` is changed later.
  if (outcome == Outcome::NeverFinish)
    return;
  std::vector<std::shared_ptr<ReadbackRequest>> pending;
  pending.swap(_pending);
  for (const auto& request : pending)
  {
    // Set for failures too, so a caller polling done() stops waiting.
    request->_done = true;
    const auto source = request->_source.lock();
    if (outcome == Outcome::Fail || !source)
    {
      request->_hasError = true;
      continue;
    }
    const auto pixels = source->pixels();
    request->_data.assign(pixels.begin(), pixels.end());
    request->_width = source->width();
    request->_height = source->height();
  }
}

void Readback::ReadPixels(const engine::Texture2D& source, int x, int y, int w, int h,
                          engine::Texture2D& target, int destX, int destY)
{
  // Columns and rows c of the rectangle with both x + c in the source and destX + c in the
  // target.
  const int c0 = std::max({0, -x, -destX});
  // With x = -2, w = 5 and destX = 0, c runs from 2 to 4 if both images are wide enough: source
  // columns 0 to 2 land in target columns 2 to 4, keeping their place in the rectangle.
  const int c1 = std::min({w, source.width() - x, target.width() - destX});
  const int r0 = std::max({0, -y, -destY});
  const int r1 = std::min({h, source.height() - y, target.height() - destY});
  if (c0 >= c1 || r0 >= r1)
    return;
  const auto from = source.pixels();
  auto to = target.EditPixels();
  const size_t rowBytes = static_cast<size_t>(c1 - c0) * 4;
  for (int r = r0; r < r1; ++r)
  {
    const size_t s = (static_cast<size_t>(y + r) * source.width() + (x + c0)) * 4;
    const size_t d = (static_cast<size_t>(destY + r) * target.width() + (destX + c0)) * 4;
    std::memcpy(to.data() + d, from.data() + s, rowBytes);
  }
}

} // namespace platform
