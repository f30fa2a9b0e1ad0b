/*
 * Drives the gameplay controller by hand, without the manager and its camera flights, and records
 * what it announces as a list of words. Play builds a level, starts it and starts its first stage;
 * Finish then completes the running stage, which leads to the next stage, the next gameplay or the
 * end of the level. Changes between gameplays and the level end come after a pause in real time,
 * so a test has to step the scene to see them. When a new gameplay begins, the test calls
 * StartFirstStage itself, in place of the arriving camera.
 */
#include "engine/core/Log.h"
#include "game/core/SpineFixture.h"

using namespace spine_test;

namespace
{
// The controller on its own: levels are created and played by hand, no camera flights.
class GameplayControllerTest : public SpineFixture
{
protected:
  // The order matters: the level is added before the scene is built, the controller is initialised
  // after the components wake, and the subscriptions come before StartGameplay, or "started" would
  // be missed.
  void Play(int id, LevelStages stageNames)
  {
    AddLevel(id, std::move(stageNames));
    Build();
    scene->AwakePending();
    controller->Initialize(camera, data);
    connections += controller->OnGameplayStarted.Subscribe([this] { Note("started"); });
    connections += controller->OnGameplayChanged.Subscribe([this] { Note("changed"); });
    connections += controller->OnGameplayFinished.Subscribe([this] { Note("finished"); });
    connections += controller->OnInterstitialRequested.Subscribe(
        [this](InterstitialPosition p)
        { Note(p == InterstitialPosition::EndOfStages ? "interstitial" : "interstitial?"); });
    level = levels->CreateLevel(id);
    controller->StartGameplay(*level);
    controller->StartFirstStage();
  }
  void Note(const std::string& what) { events.push_back(what); }
  // The running stage, which must be `name`, finishes.
  void Finish(const std::string& name)
  {
    ASSERT_NE(controller->ActiveGameplayStage(), nullptr);
    EXPECT_EQ(controller->ActiveGameplayStage()->TypeName(), name);
    EXPECT_TRUE(Stage(name).Complete());
  }
  // Steps frames until `seconds` of real time have passed.
  void StepRealtime(float seconds) { scene->StepSeconds(seconds); }

  Level* level = nullptr;
  std::vector<std::string> events;
  // Belongs to the derived fixture, so it is destroyed before the base class releases the scene
  // and the controller.
  engine::Connections connections;
};
} // namespace

TEST_F(GameplayControllerTest, OneGameplayOfThreeStages)
{
  Play(1, {{"StageA", "StageB", "StageC"}});
  Finish("StageA");
  Finish("StageB");
  Finish("StageC");
  // Three stages have two changes between them, hence two requests; the last stage asks for none.
  EXPECT_EQ(events, (std::vector<std::string>{"started", "interstitial", "interstitial"}));
  // The finished last stage stays selected, though inactive, so the pointer is still valid during
  // the wait for the level end.
  EXPECT_EQ(controller->ActiveGameplayStage()->IsActive(), false);
  EXPECT_EQ(data->playedStageCount, 3);
  StepRealtime(1.05f);
  EXPECT_EQ(events.back(), "finished");
}

TEST_F(GameplayControllerTest, LevelEndWaitsOneSecondOfRealTime)
{
  Play(1, {{"StageA"}});
  // On scaled time the wait of 1 s would last 4 s here. It ends between 0.95 s and 1.01 s, which
  // shows that it runs on real time.
  scene->time().SetTimeScale(0.25f);
  Finish("StageA");
  scene->StepSeconds(0.95f);
  EXPECT_NE(events.back(), "finished");
  scene->StepSeconds(0.06f);
  EXPECT_EQ(events.back(), "finished");
  // At quarter speed about 1.01 s of real time are only 0.25 s of scaled time, a lag of roughly
  // 0.76 s.
  EXPECT_LT(scene->time().time() - scene->time().unscaledTime(), -0.5f) << "scaled time lagged";
}

TEST_F(GameplayControllerTest, GameplayChangeWaitsAQuarterSecondOfRealTime)
{
  Play(1, {{"StageA"}, {"StageB"}});
  // On scaled time the quarter second would take 0.5 s; the change comes between 0.2 s and 0.26 s.
  scene->time().SetTimeScale(0.5f);
  Finish("StageA");
  EXPECT_EQ(events, (std::vector<std::string>{"started"})) << "no interstitial between gameplays";
  // Already back at the first stage of a gameplay, even before the change is announced.
  EXPECT_EQ(controller->CurrentStageIndex(), 0);
  scene->StepSeconds(0.2f);
  EXPECT_EQ(events.size(), 1u);
  scene->StepSeconds(0.06f);
  EXPECT_EQ(events.back(), "changed");
  EXPECT_EQ(controller->ActiveLevelGameplayIndex(), 1);
  // StageA has no part in the second gameplay and is still handed its wound.
  EXPECT_EQ(Stage("StageA").LastGameplay().wound, level->gameplays[1].wound)
      << "every stage of the level sees the new gameplay";

  controller->StartFirstStage();
  Finish("StageB");
  StepRealtime(1.05f);
  EXPECT_EQ(events, (std::vector<std::string>{"started", "changed", "finished"}));
}

TEST_F(GameplayControllerTest, SameStageTwiceIsStoppedAndStartedAgain)
{
  Play(1, {{"StageA", "StageB", "StageA"}});
  // Stage indexes without repeats: StageA appears twice in the level but is initialised once for
  // it, while it is started for each of its turns.
  EXPECT_EQ(controller->LevelRequiredGameplayStageIndexes(), (std::vector<int>{0, 1}));
  EXPECT_EQ(Stage("StageA").LevelStarts(), 1);
  EXPECT_EQ(Stage("StageC").LevelStarts(), 0) << "unused stages are not initialised";
  Finish("StageA");
  Finish("StageB");
  Finish("StageA");
  EXPECT_EQ(Stage("StageA").Starts(), 2);
  StepRealtime(1.05f);
  EXPECT_EQ(events.back(), "finished");
}

TEST_F(GameplayControllerTest, FirstStageStartIsPrecededByItsOwnStop)
{
  Play(1, {{"StageB"}});
  // Selecting a stage stops the level's stages first, so even one that has not run yet sees a stop
  // before its start.
  EXPECT_EQ(Stage("StageB").Stops(), 1);
  EXPECT_EQ(Stage("StageB").Starts(), 1);
  EXPECT_TRUE(Stage("StageB").IsActive());
  EXPECT_TRUE(Stage("StageB").IsCorrectRequriedStage());
}

TEST_F(GameplayControllerTest, SelectingAnIndexOutsideTheStagesOnlyStops)
{
  Play(1, {{"StageA"}});
  // An index outside the list is a way to deselect: the running stage stops and none takes its
  // place.
  controller->SelectGameplayStage(-1);
  EXPECT_FALSE(Stage("StageA").IsActive());
  EXPECT_EQ(controller->ActiveGameplayStage(), nullptr);
}

TEST_F(GameplayControllerTest, AWrongStageCannotFinish)
{
  Play(1, {{"StageA"}});
  // Index 1 is StageB, which the level does not ask for. It may run, as a wrongly picked tool
  // would, but Complete refuses it.
  controller->SelectGameplayStage(1);
  EXPECT_TRUE(Stage("StageB").IsActive());
  EXPECT_FALSE(Stage("StageB").IsCorrectRequriedStage());
  EXPECT_FALSE(Stage("StageB").Complete());
}

TEST_F(GameplayControllerTest, StopGameplayDuringTheWaitCancelsTheLevelEnd)
{
  Play(1, {{"StageA"}});
  Finish("StageA");
  controller->StopGameplay();
  // Twice the wait for the level end, so a pending finish that had survived the stop would show
  // up.
  StepRealtime(2.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"started"}));
}

TEST_F(GameplayControllerTest, VibrationsAreRelayed)
{
  Play(1, {{"StageA"}});
  std::vector<HapticPattern> seen;
  connections +=
      controller->OnVibrationRequested.Subscribe([&](HapticPattern p) { seen.push_back(p); });
  // StageC is not part of this level, so the relay covers registered stages beyond the required
  // ones.
  Stage("StageC").RequestVibration(HapticPattern::HeavyImpact);
  EXPECT_EQ(seen, (std::vector<HapticPattern>{HapticPattern::HeavyImpact}));
}

TEST_F(GameplayControllerTest, AnUnregisteredStageNameIsSkippedWithALogLine)
{
  // Opened before Play, since the missing name is reported while the level starts.
  engine::LogCapture log;
  Play(1, {{"NoSuchStage", "StageA"}});
  EXPECT_EQ(log.Count("NoSuchStage"), 1u);
  EXPECT_EQ(controller->ActiveGameplayStage(), &Stage("StageA"));
}

TEST_F(GameplayControllerTest, AGameplayWithoutAnyStageTheGameHasIsSkipped)
{
  engine::LogCapture log;
  // Gameplays 0 and 2 have nothing to run. The first is skipped right at the start, the last when
  // its first stage should start.
  Play(1, {{"NoSuchStage"}, {"StageA"}, {"AlsoMissing"}});
  EXPECT_EQ(log.Count("gameplay 0 has no stage to start; skipped"), 1u);
  // Past the quarter second, after which the controller has moved on to the second gameplay by
  // itself.
  StepRealtime(0.3f);
  EXPECT_EQ(events, (std::vector<std::string>{"started", "changed"}));
  controller->StartFirstStage(); // the camera has reached the second wound
  Finish("StageA");
  StepRealtime(0.3f);
  EXPECT_EQ(events.back(), "changed");
  // The last gameplay has no stage, so this call leads to the wait of 1 s for the level end.
  controller->StartFirstStage();
  EXPECT_EQ(log.Count("gameplay 2 has no stage to start; skipped"), 1u);
  StepRealtime(1.05f);
  EXPECT_EQ(events.back(), "finished") << "the level ends instead of waiting for a stage";
}

TEST_F(GameplayControllerTest, AFinishFromAStageThatIsNotTheRunningRequiredOneIsIgnored)
{
  Play(1, {{"StageA", "StageB", "StageC"}});
  Finish("StageA");
  StepRealtime(0.1f); // the scene's start-up (the save is loaded) comes first
  struct Case
  {
    const char* name;
    const char* sender;
    // Index 2 in the registered stages, StageC, which makes the sender the running stage although
    // StageB is required.
    bool selectSenderFirst; // the player picked its tool: running, but not the required stage
  };
  for (const Case& c : {Case{"late, from the stage that already finished", "StageA", false},
                        Case{"from a stage that never ran", "StageC", false},
                        Case{"from the running wrong stage", "StageC", true}})
  {
    SCOPED_TRACE(c.name);
    if (c.selectSenderFirst)
      controller->SelectGameplayStage(2);
    const BaseGameplayStage* running = controller->ActiveGameplayStage();
    const std::vector<std::string> before = events;
    const int played = data->playedStageCount;

    engine::LogCapture log;
    // Raises the event directly, because Complete would refuse a stage that is not the required
    // one and nothing would reach the controller.
    Stage(c.sender).OnStageFinished.Invoke(Stage(c.sender));
    // Longer than both waits, 0.25 s and 1 s, so a delayed change or finish would also be caught.
    StepRealtime(1.5f);
    EXPECT_EQ(events, before);
    EXPECT_EQ(data->playedStageCount, played);
    EXPECT_EQ(controller->ActiveGameplayStage(), running);
    EXPECT_TRUE(log.Contains(std::string(c.sender) + " reported its finish while it is not"));
  }
  // The required stage still advances the gameplay.
  controller->SelectGameplayStage(1);
  Finish("StageB");
  EXPECT_EQ(controller->ActiveGameplayStage()->TypeName(), "StageC");
}
