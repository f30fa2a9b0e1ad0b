#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "vela/core/AutoSingletonComponent.h"
#include "vela/crosspromo/CrossPromoMessages.h"

#include <optional>

namespace engine
{
class Object;
}
namespace engine::ui
{
class Button;
class RawImage;
class Text;
} // namespace engine::ui
namespace platform
{
class VideoPlayer;
}

namespace vela
{

// The panel that plays the promoted game's video (VelaCrossPromo) with its headline and a button
// that opens the game's store page. It is part of the game's scene (designer wiring sets the
// references before the first frame); the SDK starts cross promotion only when one is there.
//
// Show() needs a stored game whose video still opens and gives its first frame, else it does
// nothing (and the video is fetched again). The panel shows CrossPromoGO, prepares the video and
// plays it in Image, fitted upright at its display aspect inside Image's box (letterboxed). When
// the video starts, the game's impression address is called and the impression logged; a click on
// PlayButton (OnPlayClick) calls the click address, logs the click and opens
// "market://details?id=<bundle id>" through the device, for a bundle id that is a package name
// only. A video that does not play hides the panel; so does CloseButton.
//
// The player should sit on an object that stays active (the panel's own), not under
// CrossPromoGO, which Hide() deactivates.
class CrossPromotionPanel : public AutoSingletonComponent<CrossPromotionPanel>
{
public:
  engine::Ref<platform::VideoPlayer> Player;
  engine::Ref<engine::ui::Text> HeadlineText;
  engine::Ref<engine::ui::Text> ButtonText;
  engine::Ref<engine::ui::RawImage> Image;
  engine::Ref<engine::Object> CrossPromoGO;
  engine::Ref<engine::ui::Button> PlayButton;
  engine::Ref<engine::ui::Button> CloseButton;

  void Show();
  void Hide();
  void OnPlayClick();
  bool IsShown() const;

protected:
  void Awake() override;

private:
  enum class Tracked
  {
    Impression,
    Click,
  };
  // Calls the current game's impression or click address and logs the event; returns the game,
  // or null (and does nothing) when none is known.
  const GetCrossPromotionResponse* Report(Tracked what);
  engine::Routine PlayRoutine();
  void OnVideoStarted();
  void OnVideoError(const std::string& message);
  // Fits the image inside the video's box at the picture's aspect (bars where it does not fill).
  void Letterbox(engine::ui::RawImage& image, int width, int height);

  std::optional<engine::Vec2> _videoBox;

  engine::Connections _connections;
};

} // namespace vela
