/*
 * Checks the game config request against a services child process, over sealed traffic with a key
 * made for each test. The fixture starts the process and points the SDK at its ports; one test
 * then steps frames and looks at what the completion received, the other looks only at the fields
 * of a request it never sends.
 */
#include "vela/GameConfig.h"

#include "support/VelaFixture.h"

#include <gtest/gtest.h>

using namespace vela;

namespace
{
class GameConfigTest : public testsupport::VelaFixture
{
protected:
  void SetUp() override
  {
    VelaFixture::SetUp();
    _key = testsupport::RandomKey();
    ASSERT_TRUE(_services.Start(_servicesDir.path(), _key));
    // Comes after the start, as the free ports are known only from the child's ready line.
    VelaSettings::Use(testsupport::SettingsFor(_services.ports(), true, _key));
  }

  // Declared before the process and so destroyed after it: the child is gone before its folder is
  // removed.
  testsupport::TempDir _servicesDir;
  testsupport::ServicesProcess _services;
  std::string _key;
};
} // namespace

// Every kind of failure gives the defaults, exactly once; an empty answer gives zeros.
TEST_F(GameConfigTest, TheCompletionRunsOnceWithTheAnswerOrTheDefaults)
{
  struct Case
  {
    const char* name;
    std::string fault; // for GetGameConfig; empty: none
    int32_t batchSize;
  };
  for (const Case& c :
       {Case{"answered", "", 50}, Case{"status 500", R"("status":500)", 50},
        Case{"garbage", R"("garbage":true)", 50}, Case{"wrong key", R"("wrong_key":true)", 50},
        Case{"empty object", R"("body":"{}")", 0}})
  {
    SCOPED_TRACE(c.name);
    _services.ClearFaults();
    if (!c.fault.empty())
    {
      // For "status 500" this sends {"endpoint":"GetGameConfig","status":500}.
      ASSERT_TRUE(_services.SetFault(R"({"endpoint":"GetGameConfig",)" + c.fault + "}"));
    }
    NewScene();
    std::vector<GetGameConfigResponse> answers;
    GameConfig::Instance()->Start("ad-id",
                                  [&](const GetGameConfigResponse& r) { answers.push_back(r); });
    ASSERT_TRUE(PumpUntil([&] { return RequestRunner::Instance()->InFlight() == 0; }));
    // The extra frames give a second, unwanted completion time to show up before the count.
    Pump(10);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].BatchSize, c.batchSize);
    EXPECT_EQ(answers[0].EngagementTrackerSeconds, c.batchSize == 0 ? 0 : 30);
  }
}

TEST_F(GameConfigTest, TheRequestCarriesTheDeviceAndTheGame)
{
  const GetGameConfigRequest request = GameConfig::Instance()->MakeRequest("ad-id");
  EXPECT_EQ(request.UserAdvertisingId, "ad-id");
  EXPECT_EQ(request.BundleId, scene().application().bundleId);
  EXPECT_EQ(request.SdkVersion, "2.0.5");
  EXPECT_EQ(request.OrvoId, "test-game");
  EXPECT_EQ(request.OperatingSystem, "android");
  EXPECT_EQ(request.Version, "v3");
  EXPECT_FALSE(request.Locale.empty());
}
