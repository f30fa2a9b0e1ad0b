#include "app/bot/HospitalBot.h"

#include "app/bot/UiTap.h"
#include "engine/core/Object.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/hospital/Floor.h"
#include "game/hospital/HospitalCameraController.h"
#include "game/hospital/HospitalManager.h"
#include "game/hospital/ScrollController.h"
#include "game/ui/GiftRoomPanel.h"

#include <ostream>

namespace app
{
namespace
{
// Screen fractions outside which a button is scrolled into view before it is pressed.
constexpr float kLowEdge = 0.12f;
constexpr float kHighEdge = 0.80f;
constexpr int kDragFrames = 20;
// Drags that bring no pressable button into view before the bot gives up for this visit.
constexpr int kMaxScrollTries = 6;

bool Shown(const engine::ui::Button* button)
{
  return button && button->object().activeInHierarchy();
}
} // namespace

HospitalBot::HospitalBot(content::GameScene& game, engine::ScriptedTouchSource& touches,
                         std::ostream& out)
    : _game(game), _touches(touches), _out(out)
{
}

bool HospitalBot::Frame()
{
  // A drag or tap still being played.
  if (!_touches.IsIdle())
    return true;
  if (AttendGiftRoom())
    return true;
  const HospitalManager* hospital = _game.hospitalManager.Get();
  if (!hospital)
    return false;
  // A flight to an unlocked item (or back) is running: look once it is over.
  if (hospital->CurrentMenuState != MenuState::Default)
    return true;
  // The state is back to Default as the camera starts its flight back: the buttons still move
  // over the screen, and a tap lands where a button was.
  if (const HospitalCameraController* camera = hospital->hospitalCameraController.Get();
      camera && camera->IsMoving())
    return true;
  return UpgradeAFloor(*hospital);
}

bool HospitalBot::AttendGiftRoom()
{
  GiftRoomPanel* gift = _game.ui.giftRoomPanel.Get();
  if (!gift || !gift->IsShown())
  {
    _giftOpenPressed = false;
    return false;
  }
  if (gift->IsOpening())
    return true;
  engine::ui::Button* open = _game.ui.openGiftButton.Get();
  if (!_giftOpenPressed && TapIfReady(*_game.scene, _touches, open))
  {
    _out << "gift room: open pressed" << std::endl;
    _giftOpenPressed = true;
    return true;
  }
  // Pressed and still closed: no video to pay for it; let it go.
  if (_giftOpenPressed && Shown(open) &&
      TapIfReady(*_game.scene, _touches, _game.ui.loseItButton.Get()))
  {
    _out << "gift room: no video to open the gift, lose it pressed" << std::endl;
    return true;
  }
  return true;
}

bool HospitalBot::UpgradeAFloor(const HospitalManager& hospital)
{
  const engine::Vec2 screen = _game.scene->System<engine::Screen>().size();
  const engine::ui::Button* offScreen = nullptr;
  for (size_t f = 0; f < _game.hospital.upgradeButtons.size(); ++f)
  {
    engine::ui::Button* button = _game.hospital.upgradeButtons[f].Get();
    if (!Shown(button) || !button->IsInteractable())
      continue;
    // Every video paid upgrade takes a whole video: one a visit, as a person would watch.
    const Floor* floor = f < hospital.floors.size() ? hospital.floors[f].Get() : nullptr;
    const bool withVideo = floor && floor->upgradeData.UpgradeWithRewarded();
    if (withVideo && _videoWatched)
      continue;
    const auto* rect = button->GetComponent<engine::ui::RectTransform>();
    const float y = rect ? rect->ScreenRect().center().y : -1.0f;
    if (y < screen.y * kLowEdge || y > screen.y * kHighEdge)
    {
      offScreen = offScreen ? offScreen : button;
      continue;
    }
    if (TapIfReady(*_game.scene, _touches, button))
    {
      _out << "hospital: upgrade button of floor " << f + 1 << " pressed"
           << (withVideo ? " (video)" : "") << std::endl;
      _videoWatched = _videoWatched || withVideo;
      _scrollTries = 0;
      return true;
    }
  }
  if (!offScreen || _scrollTries >= kMaxScrollTries)
  {
    _scrollTries = 0;
    return false;
  }
  // Bring the floor into view: dragging down lowers the building, dragging up raises it.
  const auto* rect = offScreen->GetComponent<engine::ui::RectTransform>();
  const float y = rect->ScreenRect().center().y;
  const float dy = y > screen.y * kHighEdge ? -screen.y * 0.25f : screen.y * 0.25f;
  const engine::Vec2 from(screen.x * 0.5f, screen.y * 0.45f);
  _touches.Drag(from, from + engine::Vec2(0.0f, dy), kDragFrames);
  _touches.Wait(45);
  ++_scrollTries;
  _out << "hospital: scrolling " << (dy < 0.0f ? "down" : "up") << " to an upgradable floor"
       << std::endl;
  return true;
}

} // namespace app
