/*
 * Checks that the disclaimer panel's link opens only web addresses, and only while the panel is
 * shown. Set-up runs the game to the menu with the panel showing; the tests then tap its buttons
 * and read which addresses the application was asked to open. The address rule itself is also
 * tested directly, without a scene.
 */
#include "game/ui/DisclaimerPanel.h"

#include "UIFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

using namespace ui_test;

namespace
{
class DisclaimerPanelTest : public UIFixture
{
protected:
  void SetUp() override
  {
    // The spaces and the newline around the address are there to be trimmed; the link test expects
    // the address without them.
    settings.disclaimerUrl = "  https://stitchworks.example/disclaimer \n";
    AddLevel(55, {{"StageA"}});
    Build();
    scene->Step();
    ASSERT_TRUE(StepUntil(GameState::Menu));
    scene->Step();
    ASSERT_TRUE(ui.disclaimerPanel->IsShown());
  }
  const std::vector<std::string>& Opened() { return scene->application().openedUrls(); }
};
} // namespace

TEST_F(DisclaimerPanelTest, TheLinkOpensTheTrimmedAddressThroughTheApplication)
{
  Tap(*ui.disclaimerLinkButton);
  EXPECT_EQ(Opened(), (std::vector<std::string>{"https://stitchworks.example/disclaimer"}));
  EXPECT_TRUE(ui.disclaimerPanel->IsShown()) << "the panel stays until it is closed";
}

TEST_F(DisclaimerPanelTest, TextThatIsNotAWebAddressOpensNothing)
{
  engine::LogCapture log;
  // Changed after set-up, so the tap has to work from the label's present text and not from the
  // address in the settings.
  ui.disclaimerPanel->urlText->text = "file:///etc/passwd";
  Tap(*ui.disclaimerLinkButton);
  EXPECT_TRUE(Opened().empty());
  EXPECT_TRUE(log.Contains("\"file:///etc/passwd\" is not an http or https address"));
}

TEST_F(DisclaimerPanelTest, CloseHidesThePanelAndItsButtonsStopTakingTouches)
{
  Tap(*ui.disclaimerCloseButton);
  EXPECT_FALSE(ui.disclaimerPanel->IsShown());
  Tap(*ui.disclaimerLinkButton);
  EXPECT_TRUE(Opened().empty());
}

TEST(DisclaimerWebAddressTest, AcceptsOnlyHttpAndHttpsAddressesWithoutInnerSpace)
{
  // Outer spaces are cut and a scheme in capitals is accepted and returned unchanged. A scheme
  // with nothing after it, another scheme or none, an inner space and a control character all give
  // nullopt.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
      {" http://a.example/x ", "http://a.example/x"},
      {"HTTPS://A.example", "HTTPS://A.example"},
      {"https://", std::nullopt},
      {"", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"https://a.example/x y", std::nullopt},
      {"https://a.example/\x01", std::nullopt},
      {"www.example.com", std::nullopt},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(DisclaimerPanel::WebAddress(text), expected) << text;
}
