/*
 * Drives the gift room panel through a full UI scene, with taps and stepped scene time, and checks
 * what the player sees and what the currency balance does. The fixture brings the game to the
 * menu, then each test sets the gift fields in the game data before showing the panel. Opening is
 * a timed sequence, so the tests step to just before and just after a moment to pin it down.
 */
#include "game/ui/GiftRoomPanel.h"

#include "UIFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

using namespace ui_test;

namespace
{
class GiftRoomPanelTest : public UIFixture
{
protected:
  void SetUp() override
  {
    AddLevel(55, {{"StageA"}});
    Build();
    StartToMenu();
    gift = ui.giftRoomPanel.Get();
  }
  // The flag is static and outlives the fixture, so it is cleared here to keep one test's rewarded
  // video from reaching the next.
  void TearDown() override { AdManager::_rewardedAvailable = false; }

  GiftRoomPanel* gift = nullptr;
};
} // namespace

TEST_F(GiftRoomPanelTest, AFreeGiftNeedsNoVideoHidesLoseItAndPaysWithinItsBounds)
{
  data->isFreeGift = true;
  // Equal bounds leave one possible amount, so the text and the balance can be checked exactly.
  data->giftCoinMinAmount = 300;
  data->giftCoinMaxAmount = 300;
  gift->ShowPanel();
  EXPECT_FALSE(ui.loseItButton->object().activeSelf());
  EXPECT_TRUE(gift->giftBox->activeSelf());
  const int before = data->Currency();
  Tap(*ui.openGiftButton);
  EXPECT_FALSE(ui.openGiftButton->object().activeSelf());
  EXPECT_TRUE(gift->giftBoxAnimator->WasTriggerFired("Open"));
  // The steps add up from the tap: 0.85 s and 0.95 s bracket the amount showing at 0.9 s, 1.65 s
  // lies just past the payment at 1.6 s, and 5.55 s and 5.7 s bracket the close at 5.6 s.
  scene->StepSeconds(0.85f);
  EXPECT_FALSE(gift->gainedCoin->activeSelf());
  scene->StepSeconds(0.1f);
  EXPECT_TRUE(gift->gainedCoin->activeSelf());
  EXPECT_EQ(gift->gainedCoinText->text, "300");
  EXPECT_EQ(data->Currency(), before) << "paid 0.7 s after the amount shows";
  scene->StepSeconds(0.7f);
  EXPECT_EQ(data->Currency(), before + 300);
  scene->StepSeconds(3.9f);
  EXPECT_TRUE(gift->IsShown());
  scene->StepSeconds(0.15f);
  EXPECT_FALSE(gift->IsShown()) << "closed 5.6 s after the opening began";
  EXPECT_FALSE(gift->giftBox->activeSelf());
}

TEST_F(GiftRoomPanelTest, APaidGiftOpensOnlyWithAVideoAndLoseItClosesWithoutCoins)
{
  data->isFreeGift = false;
  data->giftCoinMinAmount = 100;
  data->giftCoinMaxAmount = 200;
  gift->ShowPanel();
  EXPECT_TRUE(ui.loseItButton->object().activeSelf());
  Tap(*ui.openGiftButton);
  EXPECT_TRUE(ui.openGiftButton->object().activeSelf()) << "no video: the request is dropped";
  EXPECT_FALSE(gift->IsOpening());
  const int before = data->Currency();
  Tap(*ui.loseItButton);
  EXPECT_FALSE(gift->IsShown());
  EXPECT_EQ(data->Currency(), before);
}

TEST_F(GiftRoomPanelTest, GiftsStayWithinTheirBoundsAndSwappedBoundsAreMendedAndSaid)
{
  data->isFreeGift = true;
  data->giftCoinMinAmount = 250;
  data->giftCoinMaxAmount = 50;
  engine::LogCapture log;
  for (int i = 0; i < 6; ++i)
  {
    gift->ShowPanel();
    const int before = data->Currency();
    Tap(*ui.openGiftButton);
    // Outlasts the 5.6 s opening, so the panel has paid and closed before the next pass shows it
    // again.
    scene->StepSeconds(5.7f);
    const int won = data->Currency() - before;
    EXPECT_GE(won, 50);
    EXPECT_LE(won, 250);
    EXPECT_EQ(won, gift->LastGift());
  }
  EXPECT_TRUE(log.Contains("giftCoinMinAmount 250 is above giftCoinMaxAmount 50"));
}

TEST_F(GiftRoomPanelTest, TheLightRaysTurnWhileTheRoomIsShown)
{
  gift->ShowPanel();
  scene->StepSeconds(1.0f);
  const engine::Vec3 a1 = gift->shine1->transform().localEulerAngles();
  const engine::Vec3 a2 = gift->shine2->transform().localEulerAngles();
  EXPECT_NEAR(a1.z, 20.0f, 0.5f);
  // Angles read from 0 to 360, so 350 is a turn of -10 degrees: this ray turns against the first,
  // at half its speed.
  EXPECT_NEAR(a2.z, 350.0f, 0.5f);
  gift->HidePanel();
  scene->StepSeconds(1.0f);
  EXPECT_NEAR(gift->shine1->transform().localEulerAngles().z, a1.z, 1e-3f);
}

TEST_F(GiftRoomPanelTest, TheBoxPopsInShakesAndLosesItsLidWithinTheOpeningAndRestsWhenHidden)
{
  data->isFreeGift = true;
  engine::Transform& box = gift->giftBox->transform();
  engine::Transform& lid = gift->giftBoxLid->transform();
  const engine::Vec3 lidRest = lid.localPosition();
  gift->ShowPanel();
  // No frame has run since ShowPanel, so the call itself must set the small starting scale.
  EXPECT_LT(box.localScale().x, 0.5f) << "the box pops in from small";
  scene->StepSeconds(GiftRoomPanel::kAppearDuration + 0.05f);
  EXPECT_NEAR(box.localScale().x, 1.0f, 1e-3f);

  Tap(*ui.openGiftButton);
  float widestTurn = 0.0f;
  // Stops 0.05 s short of the shake's end, because the lid may lift after that and the check on
  // its height would fail.
  for (float t = 0.0f; t < GiftRoomPanel::kShakeDuration - 0.05f; t += engine::Time::kHeadlessFrame)
  {
    scene->Step();
    // Maps the angle to a signed turn before taking its size: 350 counts as 10 degrees, not as a
    // huge swing.
    widestTurn = std::max(widestTurn, std::abs(box.localEulerAngles().z > 180.0f
                                                   ? box.localEulerAngles().z - 360.0f
                                                   : box.localEulerAngles().z));
    ASSERT_NEAR(lid.localPosition().y, lidRest.y, 1e-3f) << "the lid holds while the box shakes";
  }
  EXPECT_GT(widestTurn, 0.5f * GiftRoomPanel::kShakeDegrees);
  // The lid is off by the time the amount shows (0.9 s after the press).
  scene->StepSeconds(GiftRoomPanel::kOpenDuration - GiftRoomPanel::kShakeDuration + 0.1f);
  EXPECT_TRUE(gift->gainedCoin->activeSelf());
  EXPECT_NEAR(lid.localPosition().y, lidRest.y + GiftRoomPanel::kLidRise, 1.0f);
  EXPECT_NEAR(box.localScale().x, 1.12f, 1e-2f);
  // Accepts a rest angle on either side of zero: 0.2 and 359.8 both lie 179.8 from 180.
  EXPECT_NEAR(std::abs(box.localEulerAngles().z - 180.0f), 180.0f, 0.5f) << "done shaking";

  scene->StepSeconds(GiftRoomPanel::kShowAmountDuration + GiftRoomPanel::kPaidDuration);
  ASSERT_FALSE(gift->IsShown());
  EXPECT_NEAR(lid.localPosition().y, lidRest.y, 1e-3f) << "closed with its lid back on";
  EXPECT_NEAR(box.localScale().x, 1.0f, 1e-3f);
}
