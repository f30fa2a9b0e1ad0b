/*
 * Plays the promoted game's video in a panel and reports what comes of it. Show checks the stored
 * game through VelaCrossPromo, fills in the texts and starts PlayRoutine, which waits until the
 * player is prepared before it plays. The events subscribed in Awake drive the rest: a started
 * video reports an impression, a click reports and opens the store page, an error or the close
 * button hides the panel. The game is not kept here: Show and Report ask VelaCrossPromo for it.
 */
#include "vela/crosspromo/CrossPromotionPanel.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/device/NativeDevice.h"
#include "platform/video/VideoPlayer.h"
#include "vela/analytics/VelaAnalytics.h"
#include "vela/core/Constants.h"
#include "vela/core/Log.h"
#include "vela/core/PreferenceStorage.h"
#include "vela/crosspromo/VelaCrossPromo.h"
#include "vela/http/RequestRunner.h"

namespace vela
{

void CrossPromotionPanel::Awake()
{
  AutoSingletonComponent::Awake();
  if (platform::VideoPlayer* player = Player.Get())
  {
    _connections += player->OnStarted.Subscribe([this] { OnVideoStarted(); });
    _connections +=
        player->OnError.Subscribe([this](const std::string& message) { OnVideoError(message); });
  }
  if (engine::ui::Button* button = PlayButton.Get())
    _connections += button->OnClick.Subscribe([this] { OnPlayClick(); });
  if (engine::ui::Button* button = CloseButton.Get())
    _connections += button->OnClick.Subscribe([this] { Hide(); });
}

bool CrossPromotionPanel::IsShown() const
{
  const engine::Object* root = CrossPromoGO.Get();
  return root && root->activeSelf();
}

void CrossPromotionPanel::Show()
{
  Log& log = Log::Instance();
  // With nothing stored the method ends here, before VelaCrossPromo::Instance() is called.
  if (!PreferenceStorage::Instance().HasKey(Constants::CrossPromotionData))
    return;
  VelaCrossPromo* promo = VelaCrossPromo::Instance();
  const GetCrossPromotionResponse* game = promo ? promo->Game() : nullptr;
  platform::VideoPlayer* player = Player.Get();
  if (!game || !player || !CrossPromoGO)
    return;
  // The stored game alone is not enough: its video must still open and give its first frame
  // (one that does not is deleted and fetched again).
  const std::string gameId = game->GameId;
  // A failed check may delete the game that `game` points into, so its id was copied first and
  // `game` is not read on this path. When the check passes nothing was deleted, and the pointer
  // still serves for the texts below.
  if (!promo->CheckBeforeShow())
  {
    log.Warn("Cross promo video of " + gameId + " is not ready: the panel stays hidden", "Show");
    return;
  }
  const std::filesystem::path file = promo->VideoFile();
  log.Info("Showing Cross Promotion panel...", "Show");
  // Ends a PlayRoutine still waiting from an earlier Show; otherwise two routines would wait on
  // the same player and both call Play.
  StopAllRoutines();
  player->SetUrl("file://" + file.string());
  if (engine::ui::Text* headline = HeadlineText.Get())
    headline->text = game->Text;
  if (engine::ui::Text* label = ButtonText.Get())
    label->text = game->ButtonText;
  StartRoutine(PlayRoutine());
}

engine::Routine CrossPromotionPanel::PlayRoutine()
{
  if (engine::Object* root = CrossPromoGO.Get())
    root->SetActive(true);
  if (platform::VideoPlayer* player = Player.Get())
    player->Prepare();
  // The wait captures only the panel, which owns the routine (GCC 12 frees a capture that needs
  // destroying twice when the awaited object is a temporary).
  co_await engine::WaitUntil{[this]
                             {
                               // The player is looked up again on each test because it can go away
                               // during the wait; a missing one ends the wait instead of
                               // prolonging it forever. If preparing fails, OnVideoError calls
                               // Hide, which stops this routine.
                               const platform::VideoPlayer* player = Player.Get();
                               return !player || player->IsPrepared();
                             }};
  platform::VideoPlayer* player = Player.Get();
  if (!player)
    co_return;
  // Texture and picture size are read only now, after the player reports itself prepared, and the
  // image is fitted before Play.
  if (engine::ui::RawImage* image = Image.Get())
  {
    image->texture = player->texture();
    Letterbox(*image, player->texture()->width(), player->texture()->height());
  }
  player->Play();
}

// The runner and the analytics are each optional: the game is returned even when neither is there,
// so a click can still open the store page. The pointer leads into VelaCrossPromo's own game and
// ends with it.
const GetCrossPromotionResponse* CrossPromotionPanel::Report(Tracked what)
{
  const VelaCrossPromo* promo = VelaCrossPromo::Registered();
  const GetCrossPromotionResponse* game = promo ? promo->Game() : nullptr;
  if (!game)
    return nullptr;
  const bool click = what == Tracked::Click;
  if (RequestRunner* runner = RequestRunner::Instance())
    runner->TrackUrl(click ? game->ClickUrl : game->ImpressionUrl);
  if (VelaAnalytics* analytics = VelaAnalytics::Instance())
  {
    if (click)
      analytics->LogCrossPromoClick(game->GameId, game->GameName, game->Creative);
    else
      analytics->LogCrossPromoImpression(game->GameId, game->GameName, game->Creative);
  }
  return game;
}

// The impression hangs on the player's start event, not on Show, so a video that never starts is
// not counted.
void CrossPromotionPanel::OnVideoStarted()
{
  Log::Instance().Debug("VideoPlayer: started", "OnVideoStarted");
  Report(Tracked::Impression);
}

void CrossPromotionPanel::OnVideoError(const std::string& message)
{
  // The player's messages name the file and the reason.
  Log::Instance().Warn("VideoPlayer: error: " + message, "OnVideoError");
  Hide();
}

void CrossPromotionPanel::Letterbox(engine::ui::RawImage& image, int width, int height)
{
  auto* rect = image.object().GetComponent<engine::ui::RectTransform>();
  if (!rect || width <= 0 || height <= 0)
    return;
  // The box the designer gave the video, taken before the first fit changes it.
  if (!_videoBox)
    _videoBox = rect->size();
  const engine::Vec2 box = *_videoBox;
  if (box.x <= 0.0f || box.y <= 0.0f)
    return;
  // In a 400 x 300 box (aspect 1.33) a 1920 x 1080 video (1.78) becomes 400 x 225, and a 1080 x
  // 1920 one (0.5625) becomes 168.75 x 300. Fitting the second into the first one's result instead
  // of _videoBox would shrink it to about 127 x 225.
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  engine::Vec2 fitted = box;
  if (aspect > box.x / box.y)
    fitted.y = box.x / aspect; // wider than the box: bars above and below
  else
    fitted.x = box.y * aspect; // taller: bars left and right
  rect->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, fitted.x);
  rect->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, fitted.y);
}

void CrossPromotionPanel::Hide()
{
  if (engine::Object* root = CrossPromoGO.Get())
    root->SetActive(false);
  // Without this a PlayRoutine still waiting for the player would start the video behind the
  // closed panel.
  StopAllRoutines();
  if (platform::VideoPlayer* player = Player.Get())
    player->Stop();
}

void CrossPromotionPanel::OnPlayClick()
{
  // The click is reported before the bundle id is checked, so it counts even when no store page
  // opens.
  const GetCrossPromotionResponse* game = Report(Tracked::Click);
  if (!game)
    return;
  // The bundle id comes from the service: only a package name goes into the store address.
  if (!VelaCrossPromo::IsPackageName(game->AndroidBundleId))
  {
    Log::Instance().Warn("Cross promo game " + game->GameId + " has the bundle id \"" +
                             game->AndroidBundleId +
                             "\", which is not a package name: no store page is opened",
                         "OnPlayClick");
    return;
  }
  scene().System<platform::NativeDevice>().OpenURL("market://details?id=" + game->AndroidBundleId);
}

} // namespace vela
