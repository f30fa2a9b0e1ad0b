/*
 * Exercises the coin counter and its burst of flying coins inside the full UI scene. A change of
 * the balance in the game data reaches the counter: with the gift room open a gain launches coins,
 * blocks input and counts up after a delay, while on the plain menu the new number shows at once.
 * Two cases call the particle system directly, for a burst with no distance to cover and one whose
 * target keeps moving away.
 */
#include "game/ui/GoldPanel.h"

#include "UIFixture.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/Text.h"
#include "game/ui/FinishPanel.h"
#include "game/ui/GiftRoomPanel.h"
#include "game/ui/GoldParticleSystem.h"

using namespace ui_test;

namespace
{
class GoldPanelTest : public UIFixture
{
protected:
  void SetUp() override
  {
    // The level must be added before Build, which makes one template per catalogue entry.
    AddLevel(55, {{"StageA"}});
    Build();
    StartToMenu();
    gold = ui.goldPanel.Get();
    particles = gold->goldParticleSystem.Get();
  }
  const std::string& Text() const { return gold->goldText->text; }
  engine::ui::PanelGroup& Layer() const
  {
    return *particles->GetComponent<engine::ui::PanelGroup>();
  }
  size_t CoinObjects() const { return particles->object().childCount() - 1; } // less the blocker

  GoldPanel* gold = nullptr;
  GameUI::GoldParticleSystem* particles = nullptr;
};
} // namespace

TEST_F(GoldPanelTest, TheBurstHasTruncatedFourTimesTheFifthRootOfTheGainPlusTwentyCoins)
{
  // For 5000 the fifth root is about 5.49, so the sum is about 41.97 and gives 41; rounding would
  // give 42.
  const std::pair<int, int> cases[] = {{1, 24}, {100, 30}, {200, 31}, {1000, 35}, {5000, 41}};
  for (const auto& [gain, coins] : cases)
    EXPECT_EQ(GoldPanel::ParticleCount(gain), coins) << gain;
}

TEST_F(GoldPanelTest, AGainOnTheGiftRoomFliesCoinsAndCountsUpAfterTheirStart)
{
  ui.giftRoomPanel->ShowPanel();
  data->SetCurrency(data->Currency() + 200, false);
  EXPECT_EQ(Text(), "500");
  EXPECT_TRUE(Layer().blocksInput);
  scene->StepSeconds(0.55f);
  // 31 is ParticleCount(200): by 0.55 s the whole burst is in the air.
  EXPECT_EQ(particles->CoinsInFlight(), 31u);
  scene->StepSeconds(1.15f);
  EXPECT_EQ(Text(), "500") << "the counter waits 1.75 s";
  // This reaches 2.55 s, 0.8 s past the counter's start, so the text must lie strictly between the
  // old and the new balance.
  scene->StepSeconds(0.85f);
  const int mid = std::stoi(Text());
  EXPECT_GT(mid, 500);
  EXPECT_LT(mid, 700);
  scene->StepSeconds(0.8f);
  EXPECT_EQ(Text(), "700");
  scene->StepSeconds(2.0f);
  EXPECT_EQ(particles->CoinsInFlight(), 0u);
  EXPECT_FALSE(particles->IsActive());
  EXPECT_FALSE(Layer().blocksInput);
  EXPECT_EQ(Layer().alpha(), 0.0f);
}

TEST_F(GoldPanelTest, ADecreaseAndAGainOnTheMenuShowAtOnceWithoutCoins)
{
  data->SetCurrency(400, false);
  EXPECT_EQ(Text(), "400");
  data->SetCurrency(650, false);
  EXPECT_EQ(Text(), "650");
  EXPECT_FALSE(Layer().blocksInput);
  scene->StepSeconds(0.6f);
  EXPECT_EQ(particles->CoinsInFlight(), 0u);
}

TEST_F(GoldPanelTest, ASecondBurstReusesTheCoinsOfTheFirst)
{
  ui.giftRoomPanel->ShowPanel();
  data->SetCurrency(data->Currency() + 1000, false);
  scene->StepSeconds(5.0f);
  const size_t made = CoinObjects();
  // A gain of 1000 makes 35 coins, and their objects stay as children after landing.
  EXPECT_EQ(made, 35u);
  data->SetCurrency(data->Currency() + 1000, false);
  scene->StepSeconds(5.0f);
  EXPECT_EQ(CoinObjects(), made);
}

// The layer blocks input until the last coin arrives: a burst that cannot arrive must still end.
TEST_F(GoldPanelTest, ABurstWithNothingToFlyEndsAndLetsInputThrough)
{
  const engine::Vec3 at = particles->destinationPosition->transform().position();
  // Starting at the destination itself leaves the 30 coins no distance to cover.
  particles->StartGoldParticle({at.x, at.y}, 30, {}, {});
  EXPECT_TRUE(Layer().blocksInput);
  scene->StepSeconds(0.8f);
  EXPECT_FALSE(Layer().blocksInput);
  EXPECT_FALSE(particles->IsActive());
}

TEST_F(GoldPanelTest, AFlightThatDoesNotEndIsEndedFiveSecondsAfterItsLaunch)
{
  bool finished = false;
  particles->StartGoldParticle({360.0f, 300.0f}, 10, {}, [&] { finished = true; });
  scene->StepSeconds(0.55f);
  // The counter's icon runs away with every step, so no coin ever arrives.
  for (int i = 0; i < 60 * 5 && particles->IsActive(); ++i)
  {
    // The loop stops after 300 steps at the latest, so a burst that stayed active would fail the
    // checks below instead of hanging the run.
    particles->destinationPosition->transform().SetPosition(
        particles->destinationPosition->transform().position() + engine::Vec3(50.0f, 0.0f, 0.0f));
    scene->Step();
  }
  scene->StepSeconds(0.3f);
  EXPECT_TRUE(finished);
  EXPECT_FALSE(Layer().blocksInput);
  EXPECT_EQ(particles->CoinsInFlight(), 0u);
}

TEST_F(GoldPanelTest, AChangeWhileTheCounterIsHiddenShowsWhenItIsShownAgain)
{
  gold->SetVisible(false);
  data->SetCurrency(900, false);
  // The balance is already 900, but the hidden counter keeps its old text until SetVisible(true)
  // refreshes it.
  EXPECT_EQ(Text(), "500");
  gold->SetVisible(true);
  EXPECT_EQ(Text(), "900");
}
