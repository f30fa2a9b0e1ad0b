#include "app/frontend/WindowBot.h"

namespace app
{

std::unique_ptr<WindowBot> MakeWindowBot(const Options&, std::ostream&, std::ostream&)
{
  // The level-playing bot of autoplay plugs in here once it plays levels.
  return nullptr;
}

} // namespace app
