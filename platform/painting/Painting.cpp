#include "platform/painting/Painting.h"

#include "platform/painting/PaintableTexture.h"

#include <algorithm>

namespace platform
{

void Painting::Register(PaintableTexture& texture)
{
  _textures.emplace_back(&texture);
}

void Painting::OnRender()
{
  std::erase_if(_textures, [](const engine::Ref<PaintableTexture>& t) { return !t; });
  // A handler of a modified event may add textures: index loop over the list as it was.
  const size_t count = _textures.size();
  for (size_t i = 0; i < count; ++i)
    if (PaintableTexture* texture = _textures[i].Get())
      texture->ApplyPending();
}

} // namespace platform
