#include "app/frontend/FrameTouchSource.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"

namespace app
{
namespace
{
// The touches of the current frame, polled from the source on first demand.
struct Feed
{
  engine::Scene* scene;
  std::unique_ptr<engine::TouchSource> source;
  long frame = -1;
  std::vector<engine::Touch> touches;

  const std::vector<engine::Touch>& Current()
  {
    const long now = scene->time().frameCount();
    if (now != frame)
    {
      frame = now;
      touches = source->Poll();
    }
    return touches;
  }
};

class FeedSource final : public engine::TouchSource
{
public:
  explicit FeedSource(std::shared_ptr<Feed> feed) : _feed(std::move(feed)) {}
  std::vector<engine::Touch> Poll() override { return _feed->Current(); }

private:
  std::shared_ptr<Feed> _feed;
};
} // namespace

void InstallFrameTouchSource(engine::Scene& scene, std::unique_ptr<engine::TouchSource> source)
{
  auto feed = std::make_shared<Feed>();
  feed->scene = &scene;
  feed->source = std::move(source);
  scene.System<engine::Input>().SetSource(std::make_unique<FeedSource>(feed));
  // The provider shares the feed, so it stays valid even if Input's source is replaced later.
  scene.System<engine::ui::UISystem>().SetTouchProvider([feed] { return feed->Current(); });
}

} // namespace app
