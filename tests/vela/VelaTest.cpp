/*
 * Runs the SDK's start-up from Vela::AutoInitialize to the first ad requests, with a services
 * process answering over HTTP and simulated platform systems in the scene. SetUp brings the
 * services up and installs matching settings, Launch starts the chain, and ChainDone tells when
 * its answers are in. The tests then compare the services' request counts, the stored preferences,
 * the captured log and the calls the mediation got. NewScene stands for the next launch: stored
 * preferences and the services' counts carry over, while the SDK objects are made anew.
 */
#include "vela/Vela.h"

#include "engine/core/Log.h"
#include "platform/ads/AdMediation.h"
#include "platform/device/NativeDevice.h"
#include "platform/social/Social.h"
#include "support/VelaFixture.h"
#include "vela/ads/VelaAds.h"
#include "vela/analytics/EventQueue.h"
#include "vela/analytics/VelaAnalytics.h"
#include "vela/consent/GDPR.h"
#include "vela/core/Constants.h"
#include "vela/core/Ids.h"

#include <gtest/gtest.h>

using namespace vela;
using testsupport::HttpCall;

namespace
{
// The start-up chain against the services stand-in, over real HTTP.
class VelaTest : public testsupport::VelaFixture
{
protected:
  // The services start before the settings are built, because SettingsFor needs the ports they
  // ended up on. Both ends get the same random key.
  void SetUp() override
  {
    VelaFixture::SetUp();
    _key = testsupport::RandomKey();
    // Consent on record: the chain runs through without the dialog (tests/vela/consent ask).
    ASSERT_TRUE(_services.Start(_servicesDir.path(), _key, {"--consent", "given"}));
    VelaSettings settings = testsupport::SettingsFor(_services.ports(), true, _key);
    settings.LogLevel = LogLevel::Info;
    settings.AndroidBannerAdUnitId = "sim-banner";
    settings.AndroidInterstitialAdUnitId = "sim-interstitial";
    settings.AndroidRewardedVideoAdUnitId = "sim-rewarded";
    VelaSettings::Use(settings);
  }

  platform::NativeDevice& Device() { return scene().System<platform::NativeDevice>(); }
  platform::AdMediation& Mediation() { return scene().System<platform::AdMediation>(); }

  // Starts the SDK in the current scene, as the game does before its first scene.
  void Launch()
  {
    // The counter restarts so that a second launch in one test counts from zero. The subscription
    // comes before AutoInitialize so that no request can slip by uncounted.
    _adsRequested = 0;
    _requested = VelaAds::Instance()->AdsRequested.Subscribe([this] { ++_adsRequested; });
    Vela::AutoInitialize(scene());
  }
  // Every request of the chain made and answered.
  bool ChainDone()
  {
    // An idle runner alone proves nothing, since it is idle before the first request too; hence
    // the consent result, the configuration and analytics must be there as well. Registered() may
    // give null early in the start, so each pointer is tested, and a missing runner counts as
    // nothing in flight.
    Vela* vela = Vela::Registered();
    VelaAnalytics* analytics = VelaAnalytics::Registered();
    RequestRunner* runner = RequestRunner::Registered();
    return vela && vela->ConsentResult() && vela->Config() && analytics && analytics->DidInit() &&
           (!runner || runner->InFlight() == 0);
  }
  void LaunchAndFinish()
  {
    Launch();
    ASSERT_TRUE(PumpUntil([this] { return ChainDone(); }));
    Pump(3); // the mediation answers its initialisation on the next frame
  }
  std::string ReceivedEvents() { return HttpCall("GET", _services.Control("events")).body; }

  // Declared before the process that works in it: members are destroyed in reverse order, so the
  // directory outlives the process.
  testsupport::TempDir _servicesDir;
  testsupport::ServicesProcess _services;
  std::string _key;
  engine::Connection _requested;
  int _adsRequested = 0;
};
} // namespace

TEST_F(VelaTest, AFirstStartRunsTheWholeChainAndALaterOneSkipsTheIdentity)
{
  engine::LogCapture log;
  LaunchAndFinish();
  EXPECT_EQ(_services.Requests("GDPRGetConsent"), 1);
  EXPECT_EQ(_services.Requests("GetGameConfig"), 1);
  EXPECT_EQ(_services.Requests("IdentityGeoLocation"), 1);
  // A first session owes two events, first_open and session_start, hence two requests. ChainDone
  // is asked again so that their answers are in before the received list is read.
  ASSERT_TRUE(PumpUntil([this] { return _services.Requests("Analytics") >= 2 && ChainDone(); }));
  const std::string events = ReceivedEvents();
  EXPECT_NE(events.find("\"first_open\""), std::string::npos) << events;
  EXPECT_NE(events.find("\"session_start\""), std::string::npos) << events;
  EXPECT_EQ(VelaAnalytics::Registered()->GetUserData()->Location.City, "Berlin");

  // Consent on record with ads consent: personalised ads, no dialog texts kept.
  EXPECT_TRUE(Vela::Registered()->ConsentResult()->NeedsConsent);
  EXPECT_TRUE(Vela::Registered()->ConsentResult()->AdsConsent);
  EXPECT_FALSE(PreferenceStorage::Instance().HasKey(Constants::GDPRPrefKey));
  EXPECT_TRUE(log.Contains("GDPR Completed. Needs Consent: True Ads Consent: True"));
  // The "npa" extra marks non-personalised ads; for personalised ones the key has to be absent,
  // not merely set to another value.
  EXPECT_EQ(Mediation().config()->extras.count("npa"), 0u);
  EXPECT_EQ(Mediation().userConsent(), true);
  EXPECT_EQ(_adsRequested, 1);
  EXPECT_GE(Mediation().CountCalls("load interstitial sim-interstitial"), 1);
  EXPECT_GE(Mediation().CountCalls("load rewarded sim-rewarded"), 1);
  EXPECT_EQ(scene().System<platform::Social>().activations(), 1);

  // The next start: the user record has its city, so no identity request.
  NewScene();
  LaunchAndFinish();
  // The counts run on from the first launch: identity stays at 1 because nothing was added, while
  // consent goes from 1 to 2 because it is queried at each start.
  EXPECT_EQ(_services.Requests("IdentityGeoLocation"), 1);
  EXPECT_EQ(_services.Requests("GDPRGetConsent"), 2);
  EXPECT_EQ(VelaAnalytics::Registered()->GetUserData()->AmountSession, 2);
}

TEST_F(VelaTest, EveryConsentAnswerCompletesAsItSays)
{
  struct Case
  {
    const char* consentCase;
    bool needs, ads, nonPersonalised;
  };
  // In these answered cases "npa" is set exactly when ads consent is missing. "not_needed" allows
  // personalised ads without any consent having been required.
  for (const Case& c : {Case{"given", true, true, false}, Case{"refused", true, false, true},
                        Case{"not_needed", false, true, false}})
  {
    SCOPED_TRACE(c.consentCase);
    ASSERT_TRUE(HttpCall("POST", _services.Control("consent"),
                         std::string(R"({"case":")") + c.consentCase + "\"}", "application/json")
                    .status == 200);
    // The answer is switched in the running services process, so a fresh launch is needed to query
    // it.
    NewScene();
    LaunchAndFinish();
    const auto& result = *Vela::Registered()->ConsentResult();
    EXPECT_EQ(result.NeedsConsent, c.needs);
    EXPECT_EQ(result.AdsConsent, c.ads);
    EXPECT_EQ(Mediation().config()->extras.count("npa"), c.nonPersonalised ? 1u : 0u);
    EXPECT_EQ(Mediation().userConsent(), c.ads);
  }
}

TEST_F(VelaTest, AnOfflineStartWaitsASecondAtATimeUntilTheNetworkReturns)
{
  engine::LogCapture log;
  Device().SetReachable(false);
  Launch();
  // Checks fall at 0, 1, 2 and 3 s, which makes four warnings in 3.5 s; the opening message is
  // logged once, outside the repetition.
  scene().StepSeconds(3.5f);
  EXPECT_EQ(log.Count("Checking internet connection..."), 1u);
  EXPECT_EQ(log.Count("[WARN]Vela/CheckInternetConnection: Not connected..."), 4u);
  EXPECT_EQ(Vela::Registered()->State(), Vela::StartupState::WaitingForNetwork);
  EXPECT_EQ(_services.Requests("GDPRGetConsent"), 0);

  Device().SetReachable(true);
  ASSERT_TRUE(PumpUntil([this] { return ChainDone(); }));
  EXPECT_EQ(log.Count("Connected to the internet!"), 1u);
  // Still four: the first check after the network returns succeeds, and the chain goes on from
  // there.
  EXPECT_EQ(log.Count("Not connected..."), 4u);
  EXPECT_EQ(_services.Requests("GDPRGetConsent"), 1);
}

TEST_F(VelaTest, LimitedTrackingSendsTheAllZeroIdEverywhere)
{
  platform::DeviceSimulation sim;
  sim.limitedTracking = true;
  // Installed before the launch, because the advertising id is read while the chain runs.
  Device().Use(sim);
  LaunchAndFinish();
  ASSERT_TRUE(PumpUntil([this] { return _services.Requests("Analytics") >= 2 && ChainDone(); }));
  EXPECT_EQ(Vela::Registered()->AdvertisingId(), kZeroGuid);
  auto ids = engine::Json::Parse(HttpCall("GET", _services.Control("advertising_ids")).body);
  ASSERT_TRUE(ids);
  // Comparing with a one-element list also rules out a second, real id having been sent to the
  // same endpoint.
  for (const char* endpoint : {"GDPRGetConsent", "GetGameConfig"})
    EXPECT_EQ((*ids)[endpoint], engine::Json::Value::array({kZeroGuid})) << endpoint;
  const std::string events = ReceivedEvents();
  EXPECT_NE(events.find(kZeroGuid), std::string::npos);
  EXPECT_EQ(events.find(sim.advertisingId), std::string::npos);
}

TEST_F(VelaTest, AVipUserGetsConsentButNeverAds)
{
  engine::LogCapture log;
  PreferenceStorage::Instance().SetInt(Vela::kVIPUserKey, 1);
  LaunchAndFinish();
  // Extra time in which a late ad initialisation would show up; without it the checks for absence
  // below could pass too early.
  scene().StepSeconds(2.0f);
  EXPECT_TRUE(Vela::Registered()->ConsentResult());
  EXPECT_TRUE(log.Contains("Not initializing Ads because user is set VIP"));
  EXPECT_FALSE(Mediation().config());
  EXPECT_EQ(_adsRequested, 0);
  Vela::Registered()->SetVIPUser();
  EXPECT_TRUE(log.Contains("User is already VIP!"));
}

TEST_F(VelaTest, BecomingVipDropsTheInterstitialAndBannerAndIsStoredAtOnce)
{
  LaunchAndFinish();
  // The interstitial must exist first, or finding none after SetVIPUser would prove nothing.
  // Rewarded ads are kept for VIP users.
  ASSERT_NE(VelaAds::Registered()->GetInterstitial(), nullptr);
  Vela::Registered()->SetVIPUser();
  EXPECT_EQ(VelaAds::Registered()->GetInterstitial(), nullptr);
  EXPECT_EQ(VelaAds::Registered()->GetBanner(), nullptr);
  EXPECT_NE(VelaAds::Registered()->GetRewarded(), nullptr);
  // Read from the underlying store, with no frame stepped in between, so the value cannot depend
  // on a later save.
  EXPECT_EQ(PreferenceStorage::Instance().Store().GetInt(Vela::kVIPUserKey), 1);
}

TEST_F(VelaTest, AForcedLogLevelCarriesToTheNextLaunchAndBadLevelsAreClamped)
{
  ASSERT_EQ(HttpCall("POST", _services.Control("game_config"),
                     R"({"force_log_level":true,"log_level":3,"batch_size":7})", "application/json")
                .status,
            200);
  LaunchAndFinish();
  // The default of -1 lies outside the levels 0..3, so a missing key cannot pass for a stored
  // level.
  EXPECT_EQ(PreferenceStorage::Instance().GetInt(Constants::ConfigLogLevel, -1), 3);
  EXPECT_EQ(EventQueue::Registered()->BatchSize(), 7);

  NewScene();
  // Set to Error so that finding Debug after Launch can come only from the stored 3. No frame is
  // pumped before that check, so the level has to be applied within Launch itself.
  Log::Instance().SetLogLevel(LogLevel::Error);
  Launch();
  EXPECT_EQ(Log::Instance().GetLogLevel(), LogLevel::Debug) << "before any answer";
  ASSERT_TRUE(PumpUntil([this] { return ChainDone(); }));

  // A stored level outside the enumeration is clamped, with a warning.
  PreferenceStorage::Instance().SetInt(Constants::ConfigLogLevel, 9);
  engine::LogCapture log;
  NewScene();
  Launch();
  // The stored 9 is brought down to 3, the highest level, which is Debug.
  EXPECT_EQ(Log::Instance().GetLogLevel(), LogLevel::Debug);
  EXPECT_TRUE(log.Contains("Log level 9 from \"Vela.Config.LogLevel\" is not one of 0..3"));

  // A configuration that no longer forces a level removes the stored one.
  ASSERT_EQ(HttpCall("POST", _services.Control("game_config"), R"({"force_log_level":false})",
                     "application/json")
                .status,
            200);
  // The launch above has not been pumped yet, so its configuration request meets the answer set
  // just now and no further launch is needed.
  ASSERT_TRUE(PumpUntil([this] { return ChainDone(); }));
  EXPECT_FALSE(PreferenceStorage::Instance().HasKey(Constants::ConfigLogLevel));
}

TEST_F(VelaTest, WithTheStandInDownTheChainTakesItsFailurePaths)
{
  _services.Stop();
  engine::LogCapture log;
  // ChainDone still comes true without services, because failed requests leave a usable consent
  // result and configuration behind.
  LaunchAndFinish();
  const auto& result = *Vela::Registered()->ConsentResult();
  EXPECT_FALSE(result.NeedsConsent);
  EXPECT_TRUE(result.AdsConsent);
  EXPECT_TRUE(GDPR::Registered()->QueryFailed());
  // Here the pairing of the answered cases breaks: AdsConsent is true, yet the ads are
  // non-personalised and the mediation is told false. QueryFailed is what tells this from a real
  // "not needed" answer.
  EXPECT_EQ(Mediation().config()->extras.at("npa"), "1") << "non-personalised for this run";
  EXPECT_EQ(Mediation().userConsent(), false) << "no consent is reported beside \"npa\"";
  EXPECT_FALSE(log.Contains("Granted ads consent"));
  // With no answer to read, local fallback values apply: batches of 50, a window of 10 and an
  // engagement interval of 30 s.
  EXPECT_EQ(Vela::Registered()->Config()->BatchSize, 50);
  EXPECT_EQ(EventQueue::Registered()->BatchWindow(), 10);
  EXPECT_EQ(VelaAnalytics::Registered()->EngagementTrackerSeconds, 30);
  EXPECT_TRUE(VelaAnalytics::Registered()->DidInit());
  EXPECT_GE(EventQueue::Registered()->WaitingCount(), 2u) << "first-session events wait";
  EXPECT_EQ(_adsRequested, 1);
}

TEST_F(VelaTest, ResumingReactivatesTheSocialSdkAndReportsEngagement)
{
  LaunchAndFinish();
  auto& social = scene().System<platform::Social>();
  ASSERT_EQ(social.activations(), 1);
  Device().SetApplicationPaused(true);
  Device().SetApplicationPaused(false);
  // One activation from the start-up and one from the resume; the pause adds none.
  EXPECT_EQ(social.activations(), 2);
  const auto& sent = EventQueue::Registered()->SessionEvents();
  EXPECT_EQ(sent.back().EventType, "engagement");
}
