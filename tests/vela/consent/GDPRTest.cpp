#include "vela/consent/GDPR.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "platform/ads/AdMediation.h"
#include "platform/device/NativeDevice.h"
#include "support/ConsentDialog.h"
#include "support/VelaFixture.h"
#include "vela/Vela.h"
#include "vela/consent/GDPRUI.h"
#include "vela/consent/UIToggleButton.h"
#include "vela/core/Constants.h"

#include <gtest/gtest.h>

using namespace vela;
using testsupport::HttpCall;
using testsupport::ShownScreen;

namespace
{
// The consent check of the start-up chain against the services stand-in (consent needed, none on
// record), answered through the dialog by touches, over real HTTP.
class GDPRTest : public testsupport::VelaFixture
{
protected:
  void SetUp() override
  {
    VelaFixture::SetUp();
    _key = testsupport::RandomKey();
    ASSERT_TRUE(_services.Start(_servicesDir.path(), _key));
    VelaSettings settings = testsupport::SettingsFor(_services.ports(), true, _key);
    settings.LogLevel = LogLevel::Debug;
    settings.AndroidBannerAdUnitId = "sim-banner";
    VelaSettings::Use(settings);
  }

  // Starts the SDK as the game does: the touch input first, then the SDK's start-up objects.
  void Launch(const std::string& deviceId = "")
  {
    platform::DeviceSimulation phone;
    phone.deviceId = deviceId;
    scene().System<platform::NativeDevice>().Use(phone);
    _touches = &testsupport::ConnectDialogTouches(scene());
    Vela::AutoInitialize(scene());
  }
  GDPRUI& Dialog() { return *GDPRUI::Instance(); }
  void Tap(const engine::ui::Selectable* control)
  {
    testsupport::TapOn(scene(), *_touches, control);
  }
  // Steps until the consent query has its answer (the chain completes, or the dialog asks).
  void WaitForTheQuery()
  {
    ASSERT_TRUE(PumpUntil(
        [this] { return Vela::Registered()->ConsentResult() || !ShownScreen(Dialog()).empty(); }));
  }
  // Answers the first screen: privacy and age, and advertising when `ads`.
  void Answer(bool ads)
  {
    UIInitialGDPR& initial = *Dialog().InitialScreen;
    Tap(initial.PrivacyRowButton.Get());
    Tap(initial.AgeRowButton.Get());
    if (ads)
      Tap(initial.AdsRowButton.Get());
    Tap(initial.StartButton.Get());
    if (ads)
      return;
    Tap(Dialog().WarningScreen->AcceptButton.Get());
    Tap(Dialog().LastScreen->AcceptButton.Get());
  }
  bool ChoiceAnswered()
  {
    RequestRunner* runner = RequestRunner::Registered();
    return Vela::Registered()->ConsentResult() && runner && runner->InFlight() == 0;
  }
  // The stand-in has a "gdpr_gave_consent" event with "consent" = `value`.
  bool ConsentEventSent(const std::string& value)
  {
    const auto events = engine::Json::Parse(HttpCall("GET", _services.Control("events")).body);
    if (!events)
      return false;
    for (const auto& event : *events)
      if (event.value("event_type", "") == "gdpr_gave_consent")
        for (const auto& parameter : event.value("event_data", engine::Json::Value::array()))
          if (parameter.value("key", "") == "consent" && parameter.value("value", "") == value)
            return true;
    return false;
  }
  platform::AdMediation& Mediation() { return scene().System<platform::AdMediation>(); }

  testsupport::TempDir _servicesDir;
  testsupport::ServicesProcess _services;
  std::string _key;
  engine::ScriptedTouchSource* _touches = nullptr;
};
} // namespace

TEST_F(GDPRTest, TheDialogsAnswerCompletesTheChainIsPostedAndDecidesTheNextStart)
{
  for (const bool ads : {true, false})
  {
    SCOPED_TRACE(ads ? "accepted" : "refused");
    // A phone of its own for each answer: the stand-in keeps a choice per device.
    const std::string device = ads ? "device-accepting" : "device-refusing";
    NewScene();
    engine::LogCapture log;
    Launch(device);
    WaitForTheQuery();
    EXPECT_EQ(ShownScreen(Dialog()), "InitialScreen");
    EXPECT_FALSE(Vela::Registered()->ConsentResult()) << "the dialog decides";
    EXPECT_TRUE(PreferenceStorage::Instance().HasKey(Constants::GDPRPrefKey));
    // The service's texts are on the screen.
    EXPECT_EQ(Dialog().InitialScreen->TitleText->text, "Welcome to stitchworks!");

    Answer(ads);
    EXPECT_EQ(ShownScreen(Dialog()), "");
    EXPECT_EQ(testsupport::BannerShown(Dialog()), !ads);
    ASSERT_TRUE(Vela::Registered()->ConsentResult());
    EXPECT_TRUE(Vela::Registered()->ConsentResult()->NeedsConsent);
    EXPECT_EQ(Vela::Registered()->ConsentResult()->AdsConsent, ads);
    ASSERT_TRUE(PumpUntil([this] { return ChoiceAnswered() && Mediation().config(); }));
    EXPECT_EQ(Mediation().config()->extras.count("npa"), ads ? 0u : 1u);
    EXPECT_TRUE(log.Contains("[DEBUG]Vela/OnSetConsentSuccess: GDPRSetConsent success"));
    const std::string listed = HttpCall("GET", _services.Control("consents")).body;
    EXPECT_NE(listed.find(std::string(R"("device_id":")") + device +
                          R"(","idfa":"3f1c2a4e-6b7d-4e8f-9a0b-1c2d3e4f5a6b","ads_consent":)" +
                          (ads ? "true" : "false")),
              std::string::npos)
        << listed;
    ASSERT_TRUE(PumpUntil([&] { return ConsentEventSent(ads ? "1" : "0"); }, 1000, 50));

    // The next start is not asked: the service has the choice on record.
    NewScene();
    Launch(device);
    WaitForTheQuery();
    EXPECT_EQ(ShownScreen(Dialog()), "");
    ASSERT_TRUE(Vela::Registered()->ConsentResult());
    EXPECT_EQ(Vela::Registered()->ConsentResult()->AdsConsent, ads);
    EXPECT_EQ(testsupport::BannerShown(Dialog()), !ads) << "consent without ads: the banner";
  }
  EXPECT_EQ(_services.Requests("GDPRSetConsent"), 2);
}

TEST_F(GDPRTest, AFailedPostOnlyLogsAndTheNextStartAsksAgain)
{
  ASSERT_TRUE(_services.SetFault(R"({"endpoint":"GDPRSetConsent","status":500})"));
  engine::LogCapture log;
  Launch();
  WaitForTheQuery();
  Answer(true);
  ASSERT_TRUE(PumpUntil([this] { return ChoiceAnswered(); }));
  EXPECT_TRUE(log.Contains("[DEBUG]Vela/OnSetConsentError: GDPRSetConsent failed"));
  EXPECT_TRUE(Vela::Registered()->ConsentResult()->AdsConsent) << "this run keeps the choice";
  EXPECT_EQ(_services.Requests("GDPRSetConsent"), 1) << "no retry";

  ASSERT_TRUE(_services.ClearFaults());
  NewScene();
  Launch();
  WaitForTheQuery();
  EXPECT_EQ(ShownScreen(Dialog()), "InitialScreen");
}

// A later choice is sent and reaches the ads already running (a withdrawal stops personalised ads
// in this run), without initialising them again.
TEST_F(GDPRTest, LaterChoicesFromTheSettingsAreSentAndReachTheRunningAdsWithoutStartingThemAgain)
{
  Launch();
  WaitForTheQuery();
  Answer(false);
  ASSERT_TRUE(PumpUntil([this] { return ChoiceAnswered() && Mediation().config(); }));
  const int inits = Mediation().CountCalls("initialize");

  Dialog().ActivateSettingsPanel();
  scene().Step();
  UISettingsPanelGDPR& off = *Dialog().SettingsPanelOff;
  Tap(off.AdvertisingRowButton.Get());
  Tap(off.SaveButton.Get());
  ASSERT_TRUE(
      PumpUntil([this] { return _services.Requests("GDPRSetConsent") == 2 && ChoiceAnswered(); }));
  EXPECT_TRUE(GDPR::Registered()->SessionConsentResult()->AdsConsent);
  EXPECT_FALSE(Vela::Registered()->ConsentResult()->AdsConsent) << "the start-up heard once";
  EXPECT_EQ(Mediation().userConsent(), std::optional<bool>(true));

  // Withdrawn again through the panel for a given consent: its link, save, warning, last screen.
  Dialog().ActivateSettingsPanel();
  scene().Step();
  UISettingsPanelGDPROn& on = *Dialog().SettingsPanelOn;
  Tap(on.HyperLinkButton.Get());
  Tap(on.SaveButton.Get());
  Tap(Dialog().WarningScreen->AcceptButton.Get());
  Tap(Dialog().LastScreen->AcceptButton.Get());
  ASSERT_TRUE(
      PumpUntil([this] { return _services.Requests("GDPRSetConsent") == 3 && ChoiceAnswered(); }));
  EXPECT_FALSE(GDPR::Registered()->SessionConsentResult()->AdsConsent);
  EXPECT_EQ(Mediation().userConsent(), std::optional<bool>(false));
  EXPECT_EQ(Mediation().CountCalls("initialize"), inits);
}
