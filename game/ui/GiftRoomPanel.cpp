/*
 * Runs the gift box from the moment the room shows until it hides itself. Showing the panel puts
 * the box at rest, pops it in and brings the buttons back; a click on open leads to GiveGift, at
 * once for a free gift or through a rewarded video. GiveGift starts a routine that opens the box,
 * draws the amount, shows it, adds it to the currency and closes the room. The handle of that
 * routine marks an opening in progress, and both box motions begin with RestartBoxMotion, so they
 * start from the same pose.
 */
#include "game/ui/GiftRoomPanel.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Coins.h"
#include "game/core/GameData.h"
#include "game/monetisation/AdManager.h"

#include <string>
#include <utility>

int GiftRoomPanel::FadeHash()
{
  // The static local is set on the first call, so the name is hashed once.
  static const int hash = engine::Animator::StringToHash("Fade");
  return hash;
}

int GiftRoomPanel::OpenHash()
{
  static const int hash = engine::Animator::StringToHash("Open");
  return hash;
}

void GiftRoomPanel::Awake()
{
  BaseUIPanel::Awake();
  if (engine::ui::Button* button = openGiftButton.Get())
    _connections += button->OnClick.Subscribe([this] { OnClickedOpenGift(); });
  if (engine::ui::Button* button = loseItButton.Get())
    _connections += button->OnClick.Subscribe([this] { OnClickedLoseIt(); });
}

// GoldPanel launches its coins from here when the gift room is on screen; without a start point
// they leave from the panel's own position.
engine::Vec3 GiftRoomPanel::GetGoldParticleStartPosition() const
{
  const engine::Object* point = goldParticleStartPoint.Get();
  return point ? point->transform().position() : transform().position();
}

void GiftRoomPanel::Update()
{
  if (!IsShown())
    return;
  const float dt = time().deltaTime();
  // The turn is scaled by the frame time, so the speed does not depend on the frame rate: at 20
  // degrees per second a frame of 0.02 s adds 0.4 degrees.
  auto turn = [dt](engine::Object* o, float speed)
  {
    if (o)
      o->transform().SetLocalRotation(o->transform().localRotation() *
                                      engine::math::AngleAxis(speed * dt, {0.0f, 0.0f, 1.0f}));
  };
  turn(shine1.Get(), kShine1Speed);
  turn(shine2.Get(), kShine2Speed);
}

void GiftRoomPanel::OnShowPanel()
{
  BaseUIPanel::OnShowPanel();
  if (engine::Object* box = giftBox.Get())
    box->SetActive(true);
  if (engine::Animator* animator = giftBoxAnimator.Get())
    animator->Play(FadeHash());
  PlayAppearMotion();
  if (engine::Object* coin = gainedCoin.Get())
    coin->SetActive(false);
  if (engine::ui::Button* button = openGiftButton.Get())
    button->object().SetActive(true);
  // Missing game data counts as a gift that is not free, so the button shows, in line with
  // OnClickedOpenGift, which then asks for the video.
  const GameData* data = gameData.Get();
  if (engine::ui::Button* button = loseItButton.Get())
    button->object().SetActive(!(data && data->isFreeGift));
}

void GiftRoomPanel::OnHidePanel()
{
  BaseUIPanel::OnHidePanel();
  if (engine::Object* box = RestartBoxMotion())
    box->SetActive(false);
}

void GiftRoomPanel::ResetBoxPose()
{
  if (engine::Object* box = giftBox.Get())
  {
    box->transform().SetLocalScale(engine::Vec3(1.0f));
    box->transform().SetLocalRotation(engine::math::Identity());
  }
  // The lid's rest position is read once, on the first reset. PlayOpenMotion, which moves the lid,
  // resets the pose first, so the value is taken before the lid has flown; reading it again later
  // could take a position in mid-flight as the rest.
  if (engine::Object* lid = giftBoxLid.Get())
  {
    if (!_lidRestTaken)
    {
      _lidRest = lid->transform().localPosition();
      _lidRestTaken = true;
    }
    lid->transform().SetLocalPosition(_lidRest);
    lid->transform().SetLocalRotation(engine::math::Identity());
  }
}

engine::Object* GiftRoomPanel::RestartBoxMotion()
{
  // The sequence must end before the pose is reset, or its tweens would go on writing over the
  // restored scale, rotation and lid position.
  _boxSequence.Kill();
  ResetBoxPose();
  return giftBox.Get();
}

void GiftRoomPanel::PlayAppearMotion()
{
  engine::Object* box = RestartBoxMotion();
  if (!box)
    return;
  // The box starts at a fifth of its size; the OutBack ease carries it a little past full size
  // before it settles at 1.
  box->transform().SetLocalScale(engine::Vec3(0.2f));
  _boxSequence = engine::Sequence::Create(*this).Append(
      engine::Tween::Scale(box->transform(), 1.0f, kAppearDuration).SetEase(engine::Ease::OutBack));
}

void GiftRoomPanel::PlayOpenMotion()
{
  engine::Object* box = RestartBoxMotion();
  if (!box)
    return;
  // The shake and the squash share the first 0.5 s. With a lid, its flight follows for the
  // remaining 0.9 - 0.5 = 0.4 s, so the motion ends as GiveGiftRoutine's first wait does.
  auto sequence =
      engine::Sequence::Create(*this)
          .Append(engine::Tween::PunchRotation(
              box->transform(), engine::Vec3(0.0f, 0.0f, kShakeDegrees), kShakeDuration, 8, 1.0f))
          .Join(engine::Tween::PunchScale(box->transform(), engine::Vec3(0.12f, -0.1f, 0.0f),
                                          kShakeDuration, 3, 1.0f));
  if (engine::Object* lid = giftBoxLid.Get())
  {
    sequence
        .Append(engine::Tween::LocalMove(lid->transform(),
                                         _lidRest + engine::Vec3(kLidSlide, kLidRise, 0.0f),
                                         kLidDuration)
                    .SetEase(engine::Ease::OutQuad))
        .Join(engine::Tween::LocalRotate(lid->transform(), engine::Vec3(0.0f, 0.0f, -kLidTurn),
                                         kLidDuration));
  }
  // The open box swells a little as the lid leaves.
  sequence.Join(engine::Tween::Scale(box->transform(), 1.12f, kLidDuration));
  _boxSequence = sequence;
}

void GiftRoomPanel::OnClickedOpenGift()
{
  if (_giveRoutine)
    return;
  const GameData* data = gameData.Get();
  if (data && data->isFreeGift)
  {
    GiveGift();
    return;
  }
  AdManager* ads = AdManager::Instance();
  if (!ads)
    return;
  // The video's callback may come after the panel is gone, so it holds a Ref and checks it instead
  // of capturing this.
  engine::Ref<GiftRoomPanel> self(this);
  ads->showRewarded(
      [self]
      {
        if (GiftRoomPanel* panel = self.Get())
          panel->GiveGift();
      },
      RewardedTypes::Gift);
}

void GiftRoomPanel::OnClickedLoseIt()
{
  HidePanel();
}

void GiftRoomPanel::GiveGift()
{
  // Checked again here because the video's callback arrives later than the click that
  // OnClickedOpenGift checked; a second call during an opening must not pay twice.
  if (_giveRoutine)
    return;
  if (engine::ui::Button* button = openGiftButton.Get())
    button->object().SetActive(false);
  if (engine::ui::Button* button = loseItButton.Get())
    button->object().SetActive(false);
  _giveRoutine = StartRoutine(GiveGiftRoutine());
}

engine::Routine GiftRoomPanel::GiveGiftRoutine()
{
  if (engine::Animator* animator = giftBoxAnimator.Get())
    animator->SetTrigger(OpenHash());
  PlayOpenMotion();
  co_await engine::WaitForSeconds{kOpenDuration};

  GameData* data = gameData.Get();
  // Without game data both bounds are 0, so the room still plays through, with a gift of 0 and
  // nothing paid.
  int low = data ? data->giftCoinMinAmount : 0;
  int high = data ? data->giftCoinMaxAmount : 0;
  if (low > high)
  {
    engine::Log::Warning("GiftRoomPanel: giftCoinMinAmount " + std::to_string(low) +
                         " is above giftCoinMaxAmount " + std::to_string(high) +
                         "; the bounds are swapped");
    std::swap(low, high);
  }
  // Both bounds can be drawn, and equal bounds give a fixed gift.
  const int coins = scene().random().RangeInclusive(low, high);
  _lastGift = coins;
  engine::Log::Info("GiftRoomPanel: gift of " + std::to_string(coins) + " coins");
  StartGainedCoinAnim(coins);
  if (engine::ParticleSystem* effect = confettiParticle.Get())
    effect->Play();
  if (engine::ParticleSystem* effect = starBurstParticle.Get())
    effect->Play();
  co_await engine::WaitForSeconds{kShowAmountDuration};

  if (data)
    data->SetCurrency(Coins::Add(data->Currency(), coins), false);
  // The room stays up while the coins are counted: GoldPanel needs 1.75 + 1.5 = 3.25 s for the
  // burst and the count-up, which fits in these 4 s.
  co_await engine::WaitForSeconds{kPaidDuration};
  // The handle is cleared before hiding, so IsOpening is already false when the hide code runs.
  _giveRoutine.Reset();
  HidePanel();
}

void GiftRoomPanel::StartGainedCoinAnim(int coin)
{
  if (engine::ui::Text* text = gainedCoinText.Get())
    text->text = std::to_string(coin);
  engine::Object* o = gainedCoin.Get();
  if (!o)
    return;
  // Size and position are set before the object is activated, so it does not appear in the pose
  // the previous gift left it in.
  o->transform().SetLocalScale(engine::Vec3(0.1f));
  auto* rect = o->GetComponent<engine::ui::RectTransform>();
  if (rect)
    rect->SetAnchoredPosition(engine::Vec2(0.0f));
  o->SetActive(true);
  _gainedCoinSequence.Kill();
  auto sequence =
      engine::Sequence::Create(*this).Append(engine::Tween::Scale(o->transform(), 1.0f, 0.5f));
  if (rect)
  {
    // The tween reads and writes through a Ref because the rect may be destroyed while it runs.
    engine::Ref<engine::ui::RectTransform> ref(rect);
    sequence.Join(engine::Tween::To(
        scene(), [ref] { return ref ? ref->anchoredPosition() : engine::Vec2(0.0f); },
        [ref](const engine::Vec2& p)
        {
          if (ref)
            ref->SetAnchoredPosition(p);
        },
        engine::Vec2(0.0f, 350.0f), 0.5f));
  }
  _gainedCoinSequence = sequence.SetEase(engine::Ease::InQuad);
}
