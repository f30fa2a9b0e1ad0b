/*
 * Walks the consent dialog by simulated touches and checks which screen is up, which web pages
 * were opened and which consent result comes out. A test shows a screen through the dialog's
 * Activate calls, steps the scene so that the screen sets itself up, taps its controls and reads
 * the outcome back. The screens depend on two shared things: the last consent result, which picks
 * the "on" or "off" settings panel, and the texts stored in the preferences. Both must be set
 * before the screen that uses them is shown.
 */
#include "vela/consent/GDPRUI.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/device/NativeDevice.h"
#include "support/ConsentDialog.h"
#include "support/VelaFixture.h"
#include "vela/consent/GDPR.h"
#include "vela/consent/GDPRCanvas.h"
#include "vela/consent/GDPRScreen.h"
#include "vela/consent/UIFirstConsentGDPR.h"
#include "vela/consent/UILearnMoreGDPR.h"
#include "vela/consent/UISupportBannerGDPR.h"
#include "vela/consent/UIToggleButton.h"
#include "vela/core/Constants.h"

#include <functional>
#include <gtest/gtest.h>

using namespace vela;
using testsupport::ShownScreen;

namespace
{
// The dialog in a scene of its own, answered by touches. No service is reachable: choices are
// given (and their sending fails quietly).
class GDPRUITest : public testsupport::VelaFixture
{
protected:
  void SetUp() override
  {
    VelaFixture::SetUp();
    _touches = &testsupport::ConnectDialogTouches(scene());
    _dialog = &BuildGDPRCanvas(scene());
  }

  GDPRUI& Dialog() { return *_dialog; }
  void Tap(const engine::ui::Selectable* control)
  {
    testsupport::TapOn(scene(), *_touches, control);
  }
  // Shows a screen the way the dialog does and lets its set-up run.
  void Show(const std::function<void(GDPRUI&)>& activate)
  {
    activate(Dialog());
    scene().Step();
  }
  const std::vector<std::string>& OpenedUrls()
  {
    return scene().System<platform::NativeDevice>().openedUrls();
  }
  // Uses Registered() and not Instance(), so that asking does not create the GDPR object. An empty
  // optional covers both cases: no such object yet, or no answer given.
  std::optional<SessionConsentResult> Result()
  {
    const GDPR* gdpr = GDPR::Registered();
    return gdpr ? gdpr->SessionConsentResult() : std::nullopt;
  }

  // Both pointers refer to objects made for the current scene. A test that replaces the scene has
  // to fetch them again.
  engine::ScriptedTouchSource* _touches = nullptr;
  GDPRUI* _dialog = nullptr;
};

// Turns an unwired label into a visible text, so a comparison fails with a readable message
// instead of dereferencing an empty reference.
std::string LabelOf(const engine::Ref<engine::ui::Text>& label)
{
  return label ? label->text : "<no label>";
}
} // namespace

TEST_F(GDPRUITest, EveryWiredScreenIsReachedByTouches)
{
  const VelaSettings& pages = VelaSettings::Current();
  UIInitialGDPR& initial = *Dialog().InitialScreen;
  UIWarningGDPR& warning = *Dialog().WarningScreen;
  UIDidNotSharePanelGDPR& last = *Dialog().LastScreen;
  UISettingsPanelGDPR& off = *Dialog().SettingsPanelOff;
  UISettingsPanelGDPROn& on = *Dialog().SettingsPanelOn;
  UIDeleteGDPR& remove = *Dialog().DeletePanel;
  // The panel offers no member for this link, so it is looked up by its object name in the panel's
  // tree.
  const engine::ui::Selectable* deleteLink =
      remove.object().FindDeep("DataRequestLink")->GetComponent<engine::ui::Button>();

  // One tap and what must follow. `control` is a function, so the button is looked up when its
  // step runs and not when the table is built. `shown` is the screen expected afterwards, empty
  // for none. `opened` is the page the tap must open; left empty, the tap must open no page.
  struct Step
  {
    const char* tap;
    std::function<const engine::ui::Selectable*()> control;
    std::string shown;
    std::string opened = "";
  };
  // One continuous walk, not separate cases: each step starts on the screen the step before it
  // left, so order matters. "start without ads" works only because the privacy and age rows were
  // tapped before it. The off panel's toggle is off again at each appearance, so "save with ads
  // off" needs no tap on the row first, while the last save needs one right before it.
  const Step steps[] = {
      {"privacy link", [&] { return initial.PrivacyLinkButton.Get(); }, "InitialScreen",
       pages.PrivacyPolicyUrl},
      {"age link", [&] { return initial.AgeLinkButton.Get(); }, "InitialScreen", pages.TermsUrl},
      {"ads link", [&] { return initial.AdsLinkButton.Get(); }, "InitialScreen",
       pages.ConsentInformationUrl},
      {"privacy row", [&] { return initial.PrivacyRowButton.Get(); }, "InitialScreen"},
      {"age row", [&] { return initial.AgeRowButton.Get(); }, "InitialScreen"},
      {"start without ads", [&] { return initial.StartButton.Get(); }, "WarningScreen"},
      {"warning cancel", [&] { return warning.CancelButton.Get(); }, "SettingsPanelOff"},
      {"consent link", [&] { return off.ConsentLinkButton.Get(); }, "SettingsPanelOff",
       pages.ConsentInformationUrl},
      {"access or modify", [&] { return off.AccessOrModifyButton.Get(); }, "SettingsPanelOff",
       pages.DataRequestUrl},
      {"delete my data", [&] { return off.DeleteMyDataButton.Get(); }, "DeletePanel"},
      {"delete link", [&] { return deleteLink; }, "DeletePanel", pages.DataRequestUrl},
      {"delete close", [&] { return remove.CloseButton.Get(); }, "SettingsPanelOff"},
      {"save with ads off", [&] { return off.SaveButton.Get(); }, "WarningScreen"},
      {"warning accept", [&] { return warning.AcceptButton.Get(); }, "LastScreen"},
      {"last cancel", [&] { return last.CancelButton.Get(); }, "SettingsPanelOff"},
      {"advertising row", [&] { return off.AdvertisingRowButton.Get(); }, "SettingsPanelOff"},
      {"save with ads on", [&] { return off.SaveButton.Get(); }, ""},
  };
  Show([](GDPRUI& d) { d.ActivateInitialScreen(); });
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.tap);
    // The list of opened pages keeps growing over the walk, so each step compares against the
    // count taken just before its own tap.
    const size_t openedBefore = OpenedUrls().size();
    Tap(step.control());
    EXPECT_EQ(ShownScreen(Dialog()), step.shown);
    if (!step.opened.empty())
    {
      ASSERT_EQ(OpenedUrls().size(), openedBefore + 1);
      EXPECT_EQ(OpenedUrls().back(), step.opened);
    }
    else
    {
      EXPECT_EQ(OpenedUrls().size(), openedBefore);
    }
    // The warning screen holds the choices of the screen that led to it. They are checked right at
    // this step, because a later save hands over new ones.
    if (step.tap == std::string("start without ads"))
    {
      EXPECT_FALSE(warning.AdConsentGiven);
      EXPECT_TRUE(warning.AnalyticConsentGiven) << "the age row was on";
      EXPECT_FALSE(warning.IsForFirstConsent);
    }
    // The flag is true when the warning is reached from the settings panel and false when it is
    // reached from the initial screen, so do not read it by its name.
    if (step.tap == std::string("save with ads off"))
    {
      EXPECT_TRUE(warning.IsForFirstConsent);
    }
  }
  ASSERT_TRUE(Result());
  EXPECT_TRUE(Result()->NeedsConsent);
  EXPECT_TRUE(Result()->AdsConsent);

  // With ads consent the settings are the "on" panel; its link leads to a refusal.
  Show([](GDPRUI& d) { d.ActivateSettingsPanel(); });
  EXPECT_EQ(ShownScreen(Dialog()), "SettingsPanelOn");
  Tap(on.SaveButton.Get());
  EXPECT_EQ(ShownScreen(Dialog()), "") << "saving without the link only closes";
  // Saving closed the panel, so it has to be shown again before the link can be tapped.
  Show([](GDPRUI& d) { d.ActivateSettingsPanel(); });
  Tap(on.HyperLinkButton.Get());
  Tap(on.SaveButton.Get());
  EXPECT_EQ(ShownScreen(Dialog()), "WarningScreen");
  Tap(warning.AcceptButton.Get());
  EXPECT_EQ(ShownScreen(Dialog()), "LastScreen");
  EXPECT_FALSE(testsupport::BannerShown(Dialog()));
  // The refusal takes effect only here: the banner is still hidden on the last screen, and it
  // comes up once that screen is accepted.
  Tap(last.AcceptButton.Get());
  EXPECT_EQ(ShownScreen(Dialog()), "");
  EXPECT_TRUE(testsupport::BannerShown(Dialog()));
  EXPECT_FALSE(Result()->AdsConsent);

  // The banner's privacy button leads back to the settings; its close button only hides it.
  Tap(Dialog().SupportBanner->PrivacyButton.Get());
  EXPECT_FALSE(testsupport::BannerShown(Dialog()));
  EXPECT_EQ(ShownScreen(Dialog()), "SettingsPanelOff");
  // The banner lies below the screens: a shown screen takes the taps over it.
  Show([](GDPRUI& d) { d.ActivateSupportBanner(); });
  Tap(Dialog().SupportBanner->CloseButton.Get());
  EXPECT_TRUE(testsupport::BannerShown(Dialog()));
  Dialog().DeactivateAllScreens();
  EXPECT_TRUE(testsupport::BannerShown(Dialog())) << "hiding the screens leaves the banner";
  // The same tap as four lines up now reaches the button, since no screen lies over the banner any
  // more.
  Tap(Dialog().SupportBanner->CloseButton.Get());
  EXPECT_FALSE(testsupport::BannerShown(Dialog()));
}

TEST_F(GDPRUITest, TheStartButtonWorksOnlyWithPrivacyAndAgeOn)
{
  UIInitialGDPR& initial = *Dialog().InitialScreen;
  // Goes through all eight combinations of the three rows, one bit for each: 1 is privacy, 2 is
  // age, 4 is ads. For example 5 is privacy and ads without age, so the button stays off and the
  // initial screen remains; 3 leads to the warning; 7 closes the dialog.
  for (int rows = 0; rows < 8; ++rows)
  {
    const bool privacy = rows & 1, age = rows & 2, ads = rows & 4;
    SCOPED_TRACE("privacy " + std::to_string(privacy) + " age " + std::to_string(age) + " ads " +
                 std::to_string(ads));
    // Every showing starts with the rows off and the button not working, also after a hide.
    Show([](GDPRUI& d) { d.ActivateInitialScreen(); });
    EXPECT_FALSE(initial.StartButton->interactable);
    if (privacy)
      Tap(initial.PrivacyRowButton.Get());
    if (age)
      Tap(initial.AgeRowButton.Get());
    if (ads)
      Tap(initial.AdsRowButton.Get());
    EXPECT_EQ(initial.StartButton->interactable, privacy && age);
    // The sprite is checked along with the state, so a toggle that changes its value but not its
    // picture is caught.
    for (const auto& [toggle, wanted] :
         {std::pair{&initial.OrvoPrivacyToggle, privacy}, std::pair{&initial.AgeToggle, age},
          std::pair{&initial.AdsToggle, ads}})
    {
      EXPECT_EQ((*toggle)->State, wanted);
      EXPECT_EQ((*toggle)->Base->sprite.name, wanted ? "Checkmark" : "ToggleOff");
    }
    // Tapped even when the button is not interactable: the tap must then have no effect.
    Tap(initial.StartButton.Get());
    const char* after = !(privacy && age) ? "InitialScreen" : ads ? "" : "WarningScreen";
    EXPECT_EQ(ShownScreen(Dialog()), after);
    // Hides the screen so the next round is a new showing, which is what resets the rows.
    Dialog().DeactivateAllScreens();
  }
}

TEST_F(GDPRUITest, TheSettingsPanelFollowsTheLastResultAndIsOffBeforeAny)
{
  // No answer exists yet, and the dialog then treats the user as not having consented.
  Show([](GDPRUI& d) { d.ActivateSettingsPanel(); });
  EXPECT_EQ(ShownScreen(Dialog()), "SettingsPanelOff");
  // The sequence covers a change in both directions and ends with consent given, so the "on" panel
  // is up for the checks after the loop.
  for (const bool ads : {true, false, true})
  {
    GDPR::Instance()->GiveConsent(ads);
    Show([](GDPRUI& d) { d.ActivateSettingsPanel(); });
    EXPECT_EQ(ShownScreen(Dialog()), ads ? "SettingsPanelOn" : "SettingsPanelOff");
    // The off panel's toggle starts off every time it appears.
    EXPECT_FALSE(Dialog().SettingsPanelOff->AdvertisingToggle->State);
  }
  // The operations the dialog keeps without an effect change nothing.
  Dialog().ActivateConsentScreen();
  Dialog().ActivatePartnersPanel(true);
  Dialog().ActivatePopup("x");
  Dialog().ShowPopup("x");
  Dialog().ActivateAccessModifyScreen(true);
  EXPECT_EQ(ShownScreen(Dialog()), "SettingsPanelOn");
  // Unlike the calls above, this one does close the panel that is showing.
  Dialog().ActivateLearnMoreScreen();
  EXPECT_EQ(ShownScreen(Dialog()), "");
  // Despite its name this brings up the initial screen, not the canvas object called
  // "FirstConsentScreen".
  Dialog().ActivateFirstConsentScreen();
  EXPECT_EQ(ShownScreen(Dialog()), "InitialScreen");
}

TEST_F(GDPRUITest, TheServiceTextsReplaceTheDesignerTextsWithLineBreaksAndTheGameName)
{
  scene().application().productName = "Suture Town";
  GDPRLocalization texts;
  texts.initial_text_title = "Hello from [REPLACE_GAME_NAME]";
  // The doubled backslash makes this a backslash and an "n", two characters, as the service sends
  // them. The screen has to turn the pair into a real line break.
  texts.initial_text_desc = "First line\\nsecond line";
  texts.initial_text_privacy_policy = "Privacy [REPLACE_GAME_NAME]"; // not a title: kept as is
  texts.banner_desc = "Please share";
  // Stored before the screens are shown, because they read the texts while setting themselves up.
  PreferenceStorage::Instance().SetString(Constants::GDPRPrefKey, engine::Json::ToJson(texts));
  Show(
      [](GDPRUI& d)
      {
        d.ActivateInitialScreen();
        d.ActivateSupportBanner();
      });
  const UIInitialGDPR& initial = *Dialog().InitialScreen;
  EXPECT_EQ(LabelOf(initial.TitleText), "Hello from Suture Town");
  EXPECT_EQ(LabelOf(initial.DescText), "First line\nsecond line");
  EXPECT_EQ(LabelOf(initial.RowPrivacyText), "Privacy [REPLACE_GAME_NAME]");
  // Left empty by the service: the designer's texts, with the game name in the button's.
  EXPECT_EQ(LabelOf(initial.AcceptButtonText), "Play Suture Town");
  EXPECT_EQ(LabelOf(initial.RowAnalyticsText), "I am 16 or older and accept the Terms of Use.");
  EXPECT_EQ(LabelOf(Dialog().SupportBanner->Text), "Please share");
}

TEST_F(GDPRUITest, UnreadableTextsKeepTheDesignerTextsAndAreLoggedByTheScreenThatRead)
{
  // `line` is the start of the expected log entry and names the method that did the reading: Start
  // for the initial screen, OnEnable for the settings panel. `title` fetches the label to check
  // after the screen was shown.
  struct Case
  {
    const char* screen;
    std::function<void(GDPRUI&)> show;
    std::function<engine::Ref<engine::ui::Text>(GDPRUI&)> title;
    const char* line;
  };
  const Case cases[] = {
      {"initial", [](GDPRUI& d) { d.ActivateInitialScreen(); },
       [](GDPRUI& d) { return d.InitialScreen->TitleText; }, "[ERROR]Vela/Start: "},
      {"settings on",
       [](GDPRUI& d)
       {
         // Without a given consent ActivateSettingsPanel() would show the "off" panel.
         GDPR::Instance()->GiveConsent(true);
         d.ActivateSettingsPanel();
       },
       [](GDPRUI& d) { return d.SettingsPanelOn->TitleText; }, "[ERROR]Vela/OnEnable: "},
  };
  auto& prefs = PreferenceStorage::Instance();
  // Damaged in that the closing brace is missing, so it does not parse as JSON.
  const std::string damaged = R"({"initial_text_title":7)";
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.screen);
    // Written again for each case, since reading the damaged texts removes the key.
    prefs.SetString(Constants::GDPRPrefKey, damaged);
    // A capture for each case, so the entry of one screen cannot pass for that of the next.
    engine::LogCapture log;
    Show(c.show);
    EXPECT_TRUE(log.Contains(std::string(c.line) + "The consent texts stored under \"Vela.GDPR\""))
        << c.line;
    EXPECT_FALSE(LabelOf(c.title(Dialog())).empty());
    EXPECT_FALSE(prefs.HasKey(Constants::GDPRPrefKey)) << "the next query stores them afresh";
    EXPECT_EQ(prefs.GetString("Vela.GDPR.corrupt"), damaged);
    // Removed so that the next case has to produce its own copy.
    prefs.Delete("Vela.GDPR.corrupt");
  }
  EXPECT_EQ(LabelOf(Dialog().InitialScreen->TitleText), "Welcome to stitchworks");
  EXPECT_EQ(LabelOf(Dialog().SettingsPanelOn->TitleText), "Privacy settings");
}

TEST_F(GDPRUITest, TheStopSharingLinkAddsItsNoteOnceAndIsForgottenWhenThePanelHides)
{
  GDPR::Instance()->GiveConsent(true);
  UISettingsPanelGDPROn& on = *Dialog().SettingsPanelOn;
  Show([](GDPRUI& d) { d.ActivateSettingsPanel(); });
  // Taken before the first tap, as the baseline for both the added note and the return to the old
  // texts.
  const std::string desc = LabelOf(on.DescText);
  const std::string button = LabelOf(on.ButtonText);
  Tap(on.HyperLinkButton.Get());
  // The second tap must not append the note again; the expected text holds it once.
  Tap(on.HyperLinkButton.Get());
  EXPECT_TRUE(on.IsHyperLinkClicked());
  EXPECT_EQ(LabelOf(on.DescText), desc + UISettingsPanelGDPROn::kStopSharingNote);
  EXPECT_EQ(LabelOf(on.ButtonText), "Save my choice");

  Dialog().DeactivateAllScreens();
  Show([](GDPRUI& d) { d.ActivateSettingsPanel(); });
  // Hiding the panel undoes all of it: the flag, the note and the button's text. A user who comes
  // back has to tap the link again before saving counts as a refusal.
  EXPECT_FALSE(on.IsHyperLinkClicked());
  EXPECT_EQ(LabelOf(on.DescText), desc);
  EXPECT_EQ(LabelOf(on.ButtonText), button);
  Tap(on.SaveButton.Get());
  EXPECT_EQ(ShownScreen(Dialog()), "") << "without the link, saving only closes";
}

TEST_F(GDPRUITest, TheScreensNothingLeadsToStillWorkWhenShown)
{
  engine::Object& canvas = Dialog().object();
  // The dialog object offers no members for these two screens, so they are found by name and
  // switched on directly.
  auto* learnMore = canvas.FindDeep("LearnMoreScreen")->GetComponent<UILearnMoreGDPR>();
  auto* first = canvas.FindDeep("FirstConsentScreen")->GetComponent<UIFirstConsentGDPR>();

  learnMore->object().SetActive(true);
  scene().Step();
  EXPECT_EQ(LabelOf(learnMore->GameTitle), "stitchworks and your data");
  Tap(learnMore->PrivacySettingsButton.Get());
  EXPECT_EQ(ShownScreen(Dialog()), "InitialScreen");
  learnMore->object().SetActive(false);
  Dialog().DeactivateAllScreens();

  first->object().SetActive(true);
  Tap(first->AdvertisingRowButton.Get());
  Tap(first->SaveButton.Get());
  EXPECT_EQ(ShownScreen(Dialog()), "WarningScreen");
  // Advertising is on but analytics is not, and that alone is enough to bring up the warning.
  EXPECT_TRUE(Dialog().WarningScreen->AdConsentGiven);
  EXPECT_FALSE(Dialog().WarningScreen->AnalyticConsentGiven);
  EXPECT_TRUE(Dialog().WarningScreen->IsForFirstConsent);
  Dialog().DeactivateAllScreens();

  // Its toggles keep their state between showings: advertising is still on.
  first->object().SetActive(true);
  // Only the analytics row is tapped. Tapping advertising as well would switch it off again. With
  // both on, saving skips the warning and gives the consent directly.
  Tap(first->AnalyticsRowButton.Get());
  Tap(first->SaveButton.Get());
  EXPECT_FALSE(first->object().activeSelf());
  ASSERT_TRUE(Result());
  EXPECT_TRUE(Result()->AdsConsent);
}

TEST_F(GDPRUITest, DamagedTextsAreKeptAsideByteForByteAndLeaveTheirKey)
{
  auto& prefs = PreferenceStorage::Instance();
  // Five kinds of damage: a string cut off in the middle, binary bytes, valid JSON that is not an
  // object, a valid object with text after it, and an empty text. The binary one needs its length
  // of 10 spelled out, because a plain C string would end at the zero byte after two characters.
  const std::string damaged[] = {R"({"initial_text_title":"Wel)",
                                 std::string("\x01\xff\0garbage", 10), R"([1,2,3])",
                                 R"({"initial_text_title":"ok"} trailing)", ""};
  for (const std::string& text : damaged)
  {
    SCOPED_TRACE(text);
    prefs.SetString(Constants::GDPRPrefKey, text);
    EXPECT_FALSE(ReadGDPRLocalization("Test").has_value());
    EXPECT_FALSE(prefs.HasKey(Constants::GDPRPrefKey));
    EXPECT_EQ(prefs.GetString("Vela.GDPR.corrupt"), text);
    prefs.Delete("Vela.GDPR.corrupt");
  }
  // The counterpart: readable texts stay under their key. One field is enough, the others may be
  // missing.
  prefs.SetString(Constants::GDPRPrefKey, R"({"initial_text_title":"Hello"})");
  EXPECT_TRUE(ReadGDPRLocalization("Test").has_value());
  EXPECT_TRUE(prefs.HasKey(Constants::GDPRPrefKey));
}
