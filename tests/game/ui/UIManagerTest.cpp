/*
 * Drives the whole UI through a game: loading, menu, disclaimer, play, finish, claim and the next
 * level. Button presses go in as touches, so a covering panel or a hidden button stops them as it
 * would for a player, and the results are read from the game state, the balance and the shown
 * panels. Timing matters throughout: some waits run in scaled game time and others, such as the
 * fades and the wait after a claim, in real time, so tests change the time scale to tell them
 * apart.
 */
#include "game/ui/UIManager.h"

#include "UIFixture.h"
#include "content/CrossPromoPanelBuilder.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/Text.h"
#include "game/ui/DisclaimerPanel.h"
#include "game/ui/FinishPanel.h"
#include "game/ui/GameplayPanel.h"
#include "game/ui/GiftRoomPanel.h"
#include "game/ui/GoldPanel.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/MenuPanel.h"
#include "game/ui/UnitStageWidget.h"
#include "platform/analytics/Analytics.h"
#include "platform/video/VideoPlayer.h"
#include "support/AdRequests.h"
#include "support/TestTempDir.h"
#include "support/TestVideo.h"
#include "vela/core/Clock.h"
#include "vela/core/Constants.h"
#include "vela/crosspromo/CrossPromotionPanel.h"
#include "vela/crosspromo/VelaCrossPromo.h"
#include "vela/support/VelaReset.h"

using namespace ui_test;

namespace
{
class UIManagerTest : public UIFixture
{
protected:
  void SetUp() override
  {
    // Level 55 has one gameplay with two stages, level 57 two gameplays with one stage each. The
    // fixture's level list plays 55 first, then 57. Both must exist before Build, which makes
    // their templates.
    AddLevel(55, {{"StageA", "StageB"}});
    AddLevel(57, {{"StageA"}, {"StageC"}});
    Build();
  }

  // Names of the switched panels that are shown, in panel order.
  std::vector<std::string> ShownPanels() const
  {
    // The result is compared as a whole list, so a second panel left open fails a test just as a
    // closed one does.
    std::vector<std::string> out;
    for (const auto& ref : ui.uiManager->AllPanels())
      if (ref && ref->IsShown())
        out.push_back(ref->object().name());
    return out;
  }

  float FadeAlpha() const { return ui.uiManager->fadeImage->color.a; }
  UnitStageWidget& UnitStages() const { return *ui.menuPanel->unitStageWidget; }
};

std::vector<std::string> Only(const char* name)
{
  // A braced list cannot be passed straight to EXPECT_EQ, hence this small helper.
  return {name};
}
} // namespace

TEST_F(UIManagerTest, EveryPanelStartsHiddenAndTheLoadingPanelComesWithLoading)
{
  // Build has run but no step has, so this is the state before the game begins loading.
  for (const auto& ref : ui.uiManager->AllPanels())
  {
    EXPECT_FALSE(ref->IsShown()) << ref->object().name();
    EXPECT_EQ(ref->PanelGroup().alpha(), 0.0f) << ref->object().name();
    EXPECT_FALSE(ref->PanelGroup().interactable);
    EXPECT_FALSE(ref->PanelGroup().blocksInput);
  }
  EXPECT_FALSE(ui.disclaimerPanel->IsShown());

  scene->Step();
  ASSERT_EQ(manager->CurrentGameState(), GameState::Loading);
  EXPECT_EQ(ShownPanels(), Only("LoadingPanel"));
  EXPECT_EQ(ui.loadingPanel->PanelGroup().alpha(), 1.0f);
  EXPECT_TRUE(ui.loadingPanel->PanelGroup().blocksInput);
  EXPECT_EQ(ui.loadingPanel->loadingDuration, 5.0f) << "first run: no remote values applied yet";
  EXPECT_FALSE(ui.goldPanel->IsVisible());
}

TEST_F(UIManagerTest, LoadingWaitsInScaledTimeThenInitialisesTheGameAndThePanels)
{
  scene->Step();
  // The 5 s of loading take 10 real seconds at half speed: at 9.9 s the game still loads, and by
  // 10.1 s it is on the menu.
  scene->time().SetTimeScale(0.5f);
  scene->StepSeconds(9.9f);
  EXPECT_EQ(manager->CurrentGameState(), GameState::Loading);
  EXPECT_EQ(UnitStages().InitializeCount(), 0);
  scene->StepSeconds(0.2f);
  ASSERT_EQ(manager->CurrentGameState(), GameState::Menu);
  EXPECT_EQ(ShownPanels(), Only("MenuPanel"));
  EXPECT_TRUE(ui.goldPanel->IsVisible());
  EXPECT_EQ(ui.goldPanel->goldText->text, "500");
  // Exactly one initialisation, and none before the loading wait was over.
  EXPECT_EQ(UnitStages().InitializeCount(), 1);
  EXPECT_EQ(ui.gameplayPanel->GetGameManager(), manager);
}

TEST_F(UIManagerTest, TheDisclaimerRequestedAtStartStaysOverTheMenuUntilClosed)
{
  // StartToMenu is not used here, because it would close the disclaimer.
  scene->Step();
  ASSERT_TRUE(StepUntil(GameState::Menu));
  EXPECT_TRUE(ui.disclaimerPanel->IsShown());
  EXPECT_EQ(ui.disclaimerPanel->PanelGroup().alpha(), 1.0f);
  scene->Step();
  // The touch lands where Play is, but the disclaimer lies above it and takes the press.
  Tap(*ui.playButton);
  EXPECT_TRUE(ui.menuPanel->IsPlayButtonVisible()) << "the disclaimer covers the Play button";
  EXPECT_FALSE(ui.menuPanel->IsWaitingForStart());

  Tap(*ui.disclaimerCloseButton);
  EXPECT_FALSE(ui.disclaimerPanel->IsShown());
  EXPECT_EQ(ShownPanels(), Only("MenuPanel"));
  Tap(*ui.playButton);
  EXPECT_TRUE(ui.menuPanel->IsWaitingForStart());
}

TEST_F(UIManagerTest, PlayWaitsOneAndAHalfSecondsOfGameTimeThenFadesIntoTheLevel)
{
  StartToMenu();
  Tap(*ui.playButton);
  EXPECT_FALSE(ui.menuPanel->IsPlayButtonVisible());
  ASSERT_TRUE(ui.menuPanel->IsWaitingForStart());

  scene->time().SetTimeScale(0.5f);
  // 2.95 s at half speed is 1.475 s of game time, just short of the 1.5 s wait; the loop below
  // allows a few more frames for the fade to begin.
  scene->StepSeconds(2.95f);
  EXPECT_FALSE(ui.uiManager->IsFading()) << "1.5 s of scaled time is 3 s at half speed";
  for (int frame = 0; frame < 6 && !ui.uiManager->IsFading(); ++frame)
    scene->Step();
  ASSERT_TRUE(ui.uiManager->IsFading());
  EXPECT_EQ(manager->CurrentGameState(), GameState::Menu) << "the level starts at full black";

  scene->time().SetTimeScale(1.0f);
  // At normal speed again, black is reached between 0.25 s and 0.32 s into the fade, and the state
  // changes only then.
  scene->StepSeconds(0.25f);
  EXPECT_EQ(manager->CurrentGameState(), GameState::Menu);
  scene->StepSeconds(0.07f);
  ASSERT_EQ(manager->CurrentGameState(), GameState::Gameplay);
  EXPECT_EQ(ShownPanels(), Only("GameplayPanel"));
  EXPECT_FALSE(ui.goldPanel->IsVisible());
  scene->StepSeconds(0.35f);
  EXPECT_FALSE(ui.uiManager->IsFading());
  EXPECT_FALSE(ui.uiManager->fadeImage->enabled()) << "the fade image is off once clear again";
  EXPECT_EQ(FadeAlpha(), 0.0f);
}

TEST_F(UIManagerTest, PlayIsIgnoredWhileTheHospitalViewIsBusy)
{
  StartToMenu();
  // The button stays visible while the view is busy, so the press itself must be refused. Nothing
  // is remembered from it: the second tap starts the wait afresh.
  hospital->CurrentMenuState = MenuState::FocusToUnlockedItem;
  Tap(*ui.playButton);
  EXPECT_TRUE(ui.menuPanel->IsPlayButtonVisible());
  EXPECT_FALSE(ui.menuPanel->IsWaitingForStart());
  hospital->CurrentMenuState = MenuState::Default;
  Tap(*ui.playButton);
  EXPECT_TRUE(ui.menuPanel->IsWaitingForStart());
}

TEST_F(UIManagerTest, HospitalEventsShowAndHideThePlayButton)
{
  StartToMenu();
  // The events are raised by hand, and the button must react at once, without a step.
  hospital->OnFocusedToUnlockedItem.Invoke();
  EXPECT_FALSE(ui.menuPanel->IsPlayButtonVisible());
  hospital->OnHospitalMenuReady.Invoke();
  EXPECT_TRUE(ui.menuPanel->IsPlayButtonVisible());
}

TEST_F(UIManagerTest, FinishFadesToBlackResetsTheCameraThenShowsTheFinishPanel)
{
  StartToMenu();
  Tap(*ui.playButton);
  ASSERT_TRUE(StepUntil(GameState::Gameplay));

  // What was true at the very moment the finish panel appeared. Reading it after the step would be
  // too late, since the fade moves on.
  struct Seen
  {
    float alpha;
    engine::Vec3 camera;
    GameState state;
  };
  std::vector<Seen> seen;
  auto c = ui.finishPanel->OnPanelShown.Subscribe(
      [&] {
        seen.push_back({FadeAlpha(), camera->transform().position(), manager->CurrentGameState()});
      });
  // The time limit keeps the loop from running on if the level never finishes.
  while (manager->CurrentGameState() == GameState::Gameplay && scene->time().time() < 60.0f)
  {
    CompleteRunningStage();
    scene->Step();
  }
  ASSERT_EQ(manager->CurrentGameState(), GameState::Finish);
  EXPECT_TRUE(ui.uiManager->IsFading());
  EXPECT_TRUE(seen.empty()) << "nothing is shown before the screen is black";
  EXPECT_TRUE(ui.gameplayPanel->IsShown());
  EXPECT_NE(camera->transform().position(), kHospitalPose)
      << "the camera leaves the operation only at full black";
  scene->StepSeconds(0.25f);
  EXPECT_TRUE(seen.empty());
  EXPECT_NE(camera->transform().position(), kHospitalPose);
  EXPECT_GT(FadeAlpha(), 0.6f);

  // With game time stopped, only a fade that runs in real time can still reach black in these last
  // 0.07 s.
  scene->time().SetTimeScale(0.0f);
  scene->StepSeconds(0.07f);
  ASSERT_EQ(seen.size(), 1u) << "the fade runs in real time";
  EXPECT_EQ(seen[0].alpha, 1.0f);
  EXPECT_EQ(seen[0].camera, kHospitalPose);
  EXPECT_EQ(seen[0].state, GameState::Finish);
  EXPECT_EQ(ShownPanels(), Only("FinishPanel"));
  EXPECT_TRUE(ui.goldPanel->IsVisible());
  EXPECT_EQ(ui.finishPanel->gainedCoinText->text, "200");
  EXPECT_EQ(ui.finishPanel->coinMultiplierText->text, "CLAIM x5");
  EXPECT_TRUE(ui.finishPanel->AreClaimButtonsVisible());
}

TEST_F(UIManagerTest, APlainClaimPaysTheLevelsCoinsAndGoesOnFourSecondsLater)
{
  StartToMenu();
  PlayToFinishPanel();
  // Made only once the finish panel is up, so ads are ready for the claim but were not loaded
  // during play.
  test_support::LoadedAds ads(*scene);
  ASSERT_EQ(data->Currency(), 500);

  Tap(*ui.nextLevelButton);
  // The level's 200 coins are added to the starting 500 within the tap itself.
  EXPECT_EQ(data->Currency(), 700);
  EXPECT_EQ(ui.goldPanel->goldText->text, "700");
  EXPECT_FALSE(ui.finishPanel->AreClaimButtonsVisible()) << "one claim per finished level";
  // Both buttons are tapped again at their old places, and neither may pay a second time.
  Tap(*ui.nextLevelButton);
  Tap(*ui.coinMultiplierButton);
  EXPECT_EQ(data->Currency(), 700);

  // Real time: the pause of the debug panel does not hold the next level back.
  scene->time().SetTimeScale(0.0f);
  // The next level is due 4 s after the claim: not yet at 3.8 s, done by 4.1 s.
  scene->StepSeconds(3.8f);
  EXPECT_EQ(manager->CurrentGameState(), GameState::Finish);
  EXPECT_EQ(UnitStages().NextStageCount(), 0);
  scene->StepSeconds(0.3f);
  EXPECT_EQ(manager->CurrentGameState(), GameState::Menu);
  EXPECT_EQ(UnitStages().NextStageCount(), 1);
  EXPECT_EQ(ads.Shown(), 1) << "a plain claim is followed by an interstitial";
  EXPECT_EQ(data->playedLevelCount, 1);
  // The level after 55 in the list.
  EXPECT_EQ(levels->CurrentLevelId(), 57);
  EXPECT_EQ(ShownPanels(), Only("MenuPanel"));
  EXPECT_TRUE(ui.menuPanel->IsPlayButtonVisible()) << "ready for the next patient";
}

TEST_F(UIManagerTest, AMultipliedClaimPaysTheCoinsTimesTheMultiplierWithoutAnInterstitial)
{
  StartToMenu();
  PlayToFinishPanel();
  test_support::LoadedAds ads(*scene);
  ASSERT_TRUE(AdManager::_rewardedAvailable);
  Tap(*ui.coinMultiplierButton);
  EXPECT_EQ(ads.Mediation().CountCalls("show rewarded"), 1);
  EXPECT_EQ(data->Currency(), 500) << "nothing before the video has played";
  EXPECT_TRUE(ui.finishPanel->AreClaimButtonsVisible());
  scene->StepSeconds(3.1f); // the video plays to its end and closes
  EXPECT_EQ(data->Currency(), 500 + 200 * 5);
  EXPECT_EQ(ui.finishPanel->gainedCoinText->text, "1000");
  EXPECT_FALSE(ui.finishPanel->AreClaimButtonsVisible());
  // The event must carry the figures from both sides of the payout: 500 before it, 200 earned, 200
  // x 5 = 1000 paid and 1500 after it.
  const auto& events = scene->System<platform::Analytics>().events();
  const auto sent = std::find_if(events.begin(), events.end(),
                                 [](const auto& e) { return e.name == "rewarded_coin"; });
  ASSERT_NE(sent, events.end());
  EXPECT_EQ(sent->parameters, (platform::Analytics::Parameters{{"oldCoin", "500"},
                                                               {"earnCoinAtLevel", "200"},
                                                               {"multipliedCoin", "1000"},
                                                               {"currentCoin", "1500"}}));

  AdManager::_lastInterstitialTime = -100.0f; // the payout's cool-down is not what holds it back
  // Long enough for the 4 s wait after the payout to run out.
  scene->StepSeconds(4.05f);
  EXPECT_EQ(manager->CurrentGameState(), GameState::Menu);
  EXPECT_EQ(ads.Shown(), 0);
}

TEST_F(UIManagerTest, AMultipliedClaimWhoseVideoPaysNothingLeavesBothButtons)
{
  StartToMenu();
  PlayToFinishPanel();
  // Two ways for a video to pay nothing: it plays without a reward, or it fails to show.
  for (const char* adSwitch : {"rewarded:noreward", "rewarded:showfail"})
  {
    SCOPED_TRACE(adSwitch);
    test_support::LoadedAds ads(*scene);
    // Starts from default settings, so that only the switch applied below shapes the video.
    ads.Mediation().simulation().rewarded = {};
    std::string error;
    ASSERT_TRUE(platform::ApplyAdSwitch(adSwitch, ads.Mediation().simulation(), &error));
    scene->StepSeconds(1.0f);
    ASSERT_TRUE(AdManager::_rewardedAvailable);
    Tap(*ui.coinMultiplierButton);
    // Longer than the 3.1 s in which a paying video plays out and closes, so a late reward would
    // show up here.
    scene->StepSeconds(3.5f);
    EXPECT_EQ(data->Currency(), 500);
    EXPECT_TRUE(ui.finishPanel->AreClaimButtonsVisible());
    EXPECT_FALSE(ui.uiManager->IsNextLevelPending());
  }
  // After two videos without a payout the plain claim is still open and pays the usual 200.
  Tap(*ui.nextLevelButton);
  EXPECT_EQ(data->Currency(), 700);
}

TEST_F(UIManagerTest, TheMultiplierWithoutAReadyVideoDoesNothingAndThePlainClaimStillWorks)
{
  StartToMenu();
  PlayToFinishPanel();
  // No ads were loaded here, and the rest of the test depends on that.
  ASSERT_FALSE(AdManager::_rewardedAvailable);
  Tap(*ui.coinMultiplierButton);
  EXPECT_EQ(data->Currency(), 500);
  EXPECT_TRUE(ui.finishPanel->AreClaimButtonsVisible());
  EXPECT_FALSE(ui.uiManager->IsNextLevelPending());
  Tap(*ui.nextLevelButton);
  EXPECT_EQ(data->Currency(), 700);
}

TEST_F(UIManagerTest, CoinCounterFollowsTheBalanceAndStaysOnTheMenuWhenTheGiftRoomCloses)
{
  StartToMenu();
  data->SetCurrency(450, false);
  EXPECT_EQ(ui.goldPanel->goldText->text, "450");

  // Raised directly, in place of a player reaching a gift.
  UnitStages().OnGiftRequested.Invoke();
  EXPECT_TRUE(ui.giftRoomPanel->IsShown());
  EXPECT_TRUE(ui.menuPanel->IsShown()) << "the gift room opens over the menu";
  ui.giftRoomPanel->HidePanel();
  // The menu is still open under the gift room, so closing the room must not take the counter with
  // it.
  EXPECT_TRUE(ui.goldPanel->IsVisible());
}

TEST_F(UIManagerTest, RestartFromGameplayShowsTheMenuAgain)
{
  StartToMenu();
  Tap(*ui.playButton);
  ASSERT_TRUE(StepUntil(GameState::Gameplay));
  manager->RestartGame();
  // Checked with no step after the restart: the panels change at once, without waiting for a fade.
  EXPECT_EQ(ShownPanels(), Only("MenuPanel"));
  EXPECT_TRUE(ui.menuPanel->IsPlayButtonVisible());
}

TEST_F(UIManagerTest, AnUnknownStateHidesEveryPanel)
{
  StartToMenu();
  // None belongs to no panel, so the change must close the menu and open nothing in its place.
  manager->ChangeCurrentGameState(GameState::None);
  EXPECT_TRUE(ShownPanels().empty());
  EXPECT_FALSE(ui.goldPanel->IsVisible());
}

TEST_F(UIManagerTest, ALaterFadeKeepsTheImageOnWhenAnEarlierOneEnds)
{
  StartToMenu();
  int faded = 0;
  ui.uiManager->FadeOut([&] { ++faded; });
  scene->StepSeconds(0.5f);
  ui.uiManager->FadeOut([&] { ++faded; });
  // At 0.65 s the first fade has called back, while the second is only 0.15 s old and still needs
  // the image. At 1.15 s both are done and the image may go off.
  scene->StepSeconds(0.15f);
  EXPECT_EQ(faded, 1);
  EXPECT_TRUE(ui.uiManager->fadeImage->enabled());
  scene->StepSeconds(0.5f);
  EXPECT_EQ(faded, 2);
  EXPECT_FALSE(ui.uiManager->fadeImage->enabled());
}

TEST_F(UIManagerTest, TwoLevelsPlayedThroughTheButtonsAlone)
{
  StartToMenu();
  for (int level = 0; level < 2; ++level)
  {
    PlayToFinishPanel();
    Tap(*ui.nextLevelButton);
    // Five seconds leave room for the 4 s wait after the claim.
    ASSERT_TRUE(StepUntil(GameState::Menu, 5.0f));
    scene->Step();
  }
  EXPECT_EQ(data->Currency(), 500 + 2 * 200);
  EXPECT_EQ(data->playedLevelCount, 2);
  EXPECT_EQ(data->currentLevelIndex, 2);
  EXPECT_EQ(UnitStages().NextStageCount(), 2);
  // The fixture subscribes before the first step, so the list begins with Loading. Any repeated or
  // skipped state in either round would break the match.
  EXPECT_EQ(states, (std::vector<GameState>{
                        GameState::Loading, GameState::Menu, GameState::Gameplay, GameState::Finish,
                        GameState::Menu, GameState::Gameplay, GameState::Finish, GameState::Menu}));
}

TEST_F(UIManagerTest, PlayComesBackWhenTheLevelCannotBeCreated)
{
  // Replaces the creation function of level 55, the first to be played. Its template was already
  // made in Build and is not affected.
  catalogue[0]->instantiate = [](engine::Object&) -> Level* { return nullptr; };
  StartToMenu();
  engine::LogCapture log;
  Tap(*ui.playButton);
  // Covers the 1.5 s wait and the fade to black, at which point the level would have been created.
  scene->StepSeconds(2.0f);
  EXPECT_EQ(manager->CurrentGameState(), GameState::Menu);
  EXPECT_TRUE(log.Contains("could not be created"));
  EXPECT_TRUE(ui.menuPanel->IsPlayButtonVisible());
}

TEST_F(UIManagerTest, MoreGamesIsOfferedOnlyWhileAPromotedVideoIsReadyAndOpensItsPanel)
{
  // The library keeps process-wide instances, so it is reset before the test and again at the end
  // to keep its state out of other tests.
  testsupport::ResetVela();
  vela::VelaRuntime::Attach(*scene);
  const auto dataDir = test_support::TestTempDir("stitchworks-moregames-");
  scene->application().SetDataDir(dataDir);
  vela::CrossPromotionPanel& panel = content::BuildCrossPromotionPanel(*scene);
  StartToMenu();
  scene->Step();
  EXPECT_FALSE(ui.menuPanel->IsMoreGamesButtonVisible()) << "no cross promotion yet";

  // A video an earlier run stored.
  vela::GetCrossPromotionResponse game;
  // The id also names the stored video, pawclinic.mp4 in the promotion folder below.
  game.GameId = "pawclinic";
  game.Url = "http://127.0.0.1/videos/testcard.mp4";
  game.Text = "Heal every pet!";
  auto& prefs = vela::PreferenceStorage::Instance();
  prefs.SetString(vela::Constants::CrossPromotionData, engine::Json::ToJson(game));
  // Stamped with the current time in milliseconds, so the stored entry counts as fresh.
  prefs.SetString(vela::Constants::CrossPromotionCacheTime, std::to_string(vela::UnixTimeMs()));
  std::filesystem::create_directories(dataDir / vela::VelaCrossPromo::kFolderName);
  const auto video = dataDir / vela::VelaCrossPromo::kFolderName / "pawclinic.mp4";
  std::filesystem::copy_file(test_support::TestVideo(), video);
  // Called for its effect, with the result unused; the preferences and the video file must be in
  // place before it.
  vela::VelaCrossPromo::Instance();
  scene->Step();
  ASSERT_TRUE(ui.menuPanel->IsMoreGamesButtonVisible());

  Tap(*ui.moreGamesButton);
  EXPECT_TRUE(panel.IsShown());
  EXPECT_EQ(panel.HeadlineText->text, "Heal every pet!");
  scene->StepSeconds(0.5f);
  EXPECT_TRUE(panel.Player->IsPlaying());
  Tap(*panel.CloseButton);
  EXPECT_FALSE(panel.IsShown());
  EXPECT_FALSE(panel.Player->IsPlaying());

  // Deleting the video is enough to withdraw the offer by the next step, although the stored
  // preferences remain.
  std::filesystem::remove(video);
  scene->Step();
  EXPECT_FALSE(ui.menuPanel->IsMoreGamesButtonVisible()) << "its file is gone";
  std::error_code ec;
  // The overload with an error code does not throw, so a failed clean-up cannot fail the test.
  std::filesystem::remove_all(dataDir, ec);
  testsupport::ResetVela();
}
