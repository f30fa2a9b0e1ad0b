/*
 * Checks how fetched remote values reach the controller's static fields, and when they must not.
 * Launch builds a scene whose fetch is held open, and Answer completes it with values or with a
 * failure, so a test decides what happens between the two. The master switch, unreadable texts and
 * an answer that comes too late each leave fields as they were. Because the fields are static,
 * each launch relies on the previous scene's end to restore the built-in values.
 */
#include "game/monetisation/RemoteValuesController.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "platform/analytics/Analytics.h"
#include "support/TestTempDir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using platform::Analytics;
using R = RemoteValuesController;

namespace
{
// A launch of the game as far as its remote values go: the platform's remote configuration with
// a fetch the test answers when it likes, and the controller set up over it.
class RemoteValuesTest : public ::testing::Test
{
protected:
  // The scene goes before the folder it may keep its values in. The error_code overload keeps a
  // failed removal from throwing.
  void TearDown() override
  {
    _scene.reset();
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
  }

  // `keep`: the platform keeps its activated values in the test's folder across launches.
  void Launch(bool keep = false)
  {
    // Destroyed before the new scene is built, so that the statics are back at their built-in
    // values when the new controller starts.
    _scene.reset();
    _scene = std::make_unique<engine::Scene>();
    Analytics& analytics = _scene->System<Analytics>();
    if (keep)
    {
      // Must come before the controller is created, which reads the kept values as it starts.
      std::string error;
      ASSERT_TRUE(analytics.KeepActivatedValuesIn(_dir / "remote_values.json", &error)) << error;
    }
    // Forgets a fetch left unanswered by an earlier launch, so Answer can only complete one asked
    // by this launch.
    _answer = nullptr;
    // Set before the controller awakes, because the controller asks for its fetch while starting
    // up. The callback is only stored here, so nothing arrives until the test calls Answer.
    analytics.SetFetchSource([this](std::function<void(std::optional<Analytics::Values>)> done)
                             { _answer = std::move(done); });
    _scene->CreateObject("RemoteValuesController").AddComponent<RemoteValuesController>();
    _scene->AwakePending();
  }
  // Passing nullopt stands for a failed fetch.
  void Answer(std::optional<Analytics::Values> values)
  {
    ASSERT_TRUE(_answer) << "no fetch asked";
    // Moved to a local first, so a new fetch asked during the answer could be stored without
    // replacing the function that is running.
    auto answer = std::move(_answer);
    answer(std::move(values));
  }

  std::filesystem::path _dir = test_support::TestTempDir("remotevalues");
  std::unique_ptr<engine::Scene> _scene;
  std::function<void(std::optional<Analytics::Values>)> _answer;
  engine::LogCapture log;
};
} // namespace

TEST_F(RemoteValuesTest, EveryKeyIsTakenWhenTheSwitchIsOff)
{
  Launch();
  // Already true before any answer: start-up does not wait for the fetch.
  EXPECT_TRUE(R::isRemoteValuesInitialized);
  EXPECT_EQ(_scene->System<Analytics>().GetString("IsFreeGift"), "0") << "booleans as 0/1";
  EXPECT_EQ(_scene->System<Analytics>().GetString("DontUseRemoteValues"), "1");
  // Numbers differ from their built-in values, such as 300 against 200 for the coins, so a key
  // that was not taken would show. Booleans come in both spellings, "0" or "1" and "false" or
  // "true".
  Answer(Analytics::Values{{"DontUseRemoteValues", "0"},
                           {"GainedCoinAtLevel", "300"},
                           {"RewardedCoinMultiplier", "3"},
                           {"HospitalFloorUpgradePriceList", "1.2"},
                           {"HospitalFloorUpgradePriceAndOrderList", "1.0 _ 2.5"},
                           {"InterstitialPosition", "3"},
                           {"UpgradeWithRewardedWhenNotEnoughCurrency", "0"},
                           {"IsFreeGift", "1"},
                           {"RequiredLevelCountForGift", "4"},
                           {"GiftCoinMinAmount", "10"},
                           {"GiftCoinMaxAmount", "20"},
                           {"IsShowDisclaimerPopup", "false"},
                           {"LevelCountAtFloor", "3.3.3"},
                           {"LevelList", "57.1"},
                           {"IsPlayBloodParticleAtLanceCut", "true"},
                           {"SewWoundType", "1"},
                           {"ObjectPickType", "1"},
                           {"ObjectPickingPullResistance", "7"},
                           {"WoundMaterialColor", "00FF00"},
                           {"CleanBoneMaterialColor", "111111"},
                           {"DirtyBoneMaterialColor", "222222"}});
  EXPECT_TRUE(log.Contains("Fetch completed successfully!"));
  EXPECT_TRUE(log.Contains("Remote data loaded and ready (last fetch time "));
  EXPECT_FALSE(R::DontUseRemoteValues);
  EXPECT_EQ(R::GainedCoinAtLevel, 300);
  EXPECT_EQ(R::RewardedCoinMultiplier, 3);
  EXPECT_EQ(R::HospitalFloorUpgradePriceList, "1.2");
  EXPECT_EQ(R::HospitalFloorUpgradePriceAndOrderList, "1.0 _ 2.5");
  EXPECT_EQ(R::InterstitialPosition, 3);
  EXPECT_FALSE(R::UpgradeWithRewardedWhenNotEnoughCurrency);
  EXPECT_TRUE(R::IsFreeGift);
  EXPECT_EQ(R::RequiredLevelCountForGift, 4);
  EXPECT_EQ(R::GiftCoinMinAmount, 10);
  EXPECT_EQ(R::GiftCoinMaxAmount, 20);
  EXPECT_FALSE(R::IsShowDisclaimerPopup);
  EXPECT_EQ(R::LevelCountAtFloor, "3.3.3");
  EXPECT_EQ(R::LevelList, "57.1");
  EXPECT_TRUE(R::IsPlayBloodParticleAtLanceCut);
  EXPECT_EQ(R::SewWoundType, 1);
  EXPECT_EQ(R::ObjectPickType, 1);
  EXPECT_EQ(R::ObjectPickingPullResistance, 7);
  EXPECT_EQ(R::WoundMaterialColor, "00FF00");
  EXPECT_EQ(R::CleanBoneMaterialColor, "111111");
  EXPECT_EQ(R::DirtyBoneMaterialColor, "222222");

  // Ending the scene must restore the statics, or one launch would leak its values into the next.
  _scene.reset();
  EXPECT_EQ(R::GainedCoinAtLevel, 200) << "built-in again once the scene has gone";
  EXPECT_TRUE(R::DontUseRemoteValues);
}

TEST_F(RemoteValuesTest, TheMasterSwitchLetsValuesInOnlyWhenItReadsZero)
{
  struct Case
  {
    std::optional<std::string> dontUse; // absent: the built-in 1
    int gained;
  };
  // An absent key, "1" and "true" keep the switch on, so the coins stay at 200. "abc" does not
  // read as a boolean and leaves the built-in 1 standing. "0" and "false" let the 300 in, and so
  // does "2".
  for (const Case& c : {Case{std::nullopt, 200}, Case{"1", 200}, Case{"true", 200}, Case{"0", 300},
                        Case{"false", 300}, Case{"2", 300}, Case{"abc", 200}})
  {
    SCOPED_TRACE(c.dontUse.value_or("absent"));
    Launch();
    Analytics::Values values{{"GainedCoinAtLevel", "300"}};
    if (c.dontUse)
      values["DontUseRemoteValues"] = *c.dontUse;
    Answer(values);
    EXPECT_EQ(R::GainedCoinAtLevel, c.gained);
  }
}

TEST_F(RemoteValuesTest, ANumberThatIsNotAWhole32BitNumberKeepsItsValue)
{
  struct Case
  {
    const char* key;
    const char* text;
    // Points at the static field itself, so it is read after the answer has been handled.
    int* field;
    int kept;
  };
  // The texts cover a word, a number above 2147483647, a fraction, an empty text, a leading space
  // and an exponent. None may be read in part: " 4" must not become 4, nor "1e3" become 1.
  for (const Case& c :
       {Case{"GainedCoinAtLevel", "abc", &R::GainedCoinAtLevel, 200},
        Case{"GainedCoinAtLevel", "3000000000", &R::GainedCoinAtLevel, 200},
        Case{"RewardedCoinMultiplier", "5.5", &R::RewardedCoinMultiplier, 5},
        Case{"InterstitialPosition", "", &R::InterstitialPosition, 2},
        Case{"RequiredLevelCountForGift", " 4", &R::RequiredLevelCountForGift, 8},
        Case{"ObjectPickingPullResistance", "1e3", &R::ObjectPickingPullResistance, 10}})
  {
    SCOPED_TRACE(std::string(c.key) + " = " + c.text);
    Launch();
    // Cleared after the launch, so the message looked for below can only come from this answer.
    log.Clear();
    // The switch is turned off in the same answer. Otherwise the field would keep its value
    // whatever the text was.
    Answer(Analytics::Values{{"DontUseRemoteValues", "0"}, {c.key, c.text}});
    EXPECT_EQ(*c.field, c.kept);
    // Needed beside the value check: for "5.5" the kept 5 is also what cutting off the fraction
    // would give, and only the message tells the two apart.
    EXPECT_TRUE(log.Contains(std::string("\"") + c.key + "\" = \"" + c.text +
                             "\" is not a whole 32-bit number"));
  }
  Launch();
  Answer(Analytics::Values{{"DontUseRemoteValues", "0"}, {"IsFreeGift", "yes"}});
  EXPECT_FALSE(R::IsFreeGift) << "a boolean that does not read keeps its value too";
}

TEST_F(RemoteValuesTest, AFetchAfterTheValuesWereAppliedTakesEffectAtTheNextLaunch)
{
  Launch(true);
  R::MarkValuesApplied(); // loading has finished before the answer came
  // Too late for the fields of this run, but the platform still activates the values and writes
  // them to the kept file.
  Answer(Analytics::Values{{"DontUseRemoteValues", "0"}, {"GainedCoinAtLevel", "300"}});
  EXPECT_EQ(R::GainedCoinAtLevel, 200) << "this run keeps its values";

  // No fetch has been answered yet in this launch, so the 300 can only come from the file. The
  // switch's "0" must have been kept with it, or the built-in 200 would stand.
  Launch(true);
  EXPECT_EQ(R::GainedCoinAtLevel, 300) << "the last run's activated values";
  Answer(std::nullopt);
  EXPECT_TRUE(log.Contains("Fetch encountered an error."));
  EXPECT_TRUE(log.Contains("Fetch failed for unknown reason"));
  EXPECT_EQ(R::GainedCoinAtLevel, 300) << "a failed fetch keeps what the platform held";
}

TEST_F(RemoteValuesTest, PushTokenAndMessageAreLogged)
{
  Launch();
  // Raised directly on the platform's events while the fetch is still open, so this logging does
  // not depend on an answer.
  _scene->System<Analytics>().OnTokenReceived.Invoke("tok-1");
  _scene->System<Analytics>().OnMessageReceived.Invoke("sender-9");
  EXPECT_TRUE(log.Contains("Received Registration Token: tok-1"));
  EXPECT_TRUE(log.Contains("Received a new message from: sender-9"));
}
