#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "game/ui/BaseUIPanel.h"

namespace engine
{
class Animator;
class Object;
class ParticleSystem;
namespace ui
{
class Button;
class Text;
} // namespace ui
} // namespace engine
class GameData;

// The gift room: a gift box the player opens, for free or by watching a rewarded video, to win a
// random number of coins between the game data's bounds. Opening runs 0.9 s (the box opens), shows
// the amount with confetti, pays 0.7 s later (the coin display flies the coins in) and closes 4 s
// after that. "Lose it" (only when the gift is not free) closes the room without coins.
class GiftRoomPanel : public BaseUIPanel
{
public:
  static constexpr float kOpenDuration = 0.9f;
  static constexpr float kShowAmountDuration = 0.7f;
  static constexpr float kPaidDuration = 4.0f;
  static constexpr float kShine1Speed = 20.0f; // degrees per second about z
  static constexpr float kShine2Speed = -10.0f;
  // The box's motion: it pops in when the room shows; opening shakes and squashes it, then the
  // lid flies off, all within the opening's 0.9 s.
  static constexpr float kAppearDuration = 0.5f;
  static constexpr float kShakeDuration = 0.5f;
  static constexpr float kLidDuration = kOpenDuration - kShakeDuration;
  static constexpr float kShakeDegrees = 14.0f;
  static constexpr float kLidRise = 120.0f;  // UI units above its rest
  static constexpr float kLidSlide = 200.0f; // UI units aside
  static constexpr float kLidTurn = 35.0f;   // degrees

  // Designer-set.
  engine::Ref<GameData> gameData;
  engine::Ref<engine::ui::Button> openGiftButton;
  engine::Ref<engine::ui::Button> loseItButton;
  engine::Ref<engine::Object> gainedCoin;
  engine::Ref<engine::ui::Text> gainedCoinText;
  engine::Ref<engine::Object> giftBox;
  engine::Ref<engine::Animator> giftBoxAnimator;
  engine::Ref<engine::Object> giftBoxLid; // optional: flies off as the box opens
  engine::Ref<engine::Object> goldParticleStartPoint;
  engine::Ref<engine::Object> shine1;
  engine::Ref<engine::Object> shine2;
  engine::Ref<engine::ParticleSystem> confettiParticle;
  engine::Ref<engine::ParticleSystem> starBurstParticle;

  static int FadeHash();
  static int OpenHash();

  engine::Vec3 GetGoldParticleStartPosition() const;
  void OnClickedOpenGift();
  void OnClickedLoseIt();
  // The amount the last opening won (0 before any).
  int LastGift() const { return _lastGift; }
  bool IsOpening() const { return static_cast<bool>(_giveRoutine); }

protected:
  void Awake() override;
  void Update() override;
  void OnShowPanel() override;
  void OnHidePanel() override;

private:
  void GiveGift();
  void StartGainedCoinAnim(int coin);
  engine::Routine GiveGiftRoutine();
  void PlayAppearMotion();
  void PlayOpenMotion();
  void ResetBoxPose();
  // Ends the running box motion and puts the box back at rest; the box, when there is one.
  engine::Object* RestartBoxMotion();

  int _lastGift = 0;
  engine::RoutineHandle _giveRoutine;
  engine::Sequence _gainedCoinSequence;
  engine::Sequence _boxSequence;
  engine::Vec3 _lidRest{0.0f};
  bool _lidRestTaken = false;
  engine::Connections _connections;
};
