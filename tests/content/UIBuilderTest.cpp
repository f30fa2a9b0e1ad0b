/*
 * Builds the game's UI through UIFixture and checks where its parts lie and who receives a touch.
 * The layout tests run once for each of three portrait screens and measure in screen pixels, with
 * y growing upwards. The touch test plays a level whose stage moves a tool with the finger, then
 * drags once over the scene and once on a tool button. Only the first drag may move the tool.
 */
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "game/ui/FinishPanel.h"
#include "game/ui/GameplayPanel.h"
#include "game/ui/GoldPanel.h"
#include "game/ui/MenuPanel.h"
#include "game/ui/OperationToolItem.h"
#include "game/ui/OperationToolsWidget.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/UIFixture.h"
#include "game/ui/UIManager.h"

using namespace ui_test;

namespace glm
{
// Test names show the screen size instead of its bytes.
inline void PrintTo(const vec2& v, std::ostream* os)
{
  *os << v.x << "x" << v.y;
}
} // namespace glm

namespace
{
class UIBuilderTest : public UIFixture, public ::testing::WithParamInterface<engine::Vec2>
{
protected:
  void SetUp() override
  {
    Build();
    // The size is set after the build, and one step follows before a test reads any rectangle.
    scene->System<engine::ui::UISystem>().SetScreenSize(GetParam());
    scene->Step();
    screen = GetParam();
  }
  // Works for a component whose own object has a RectTransform; the result is not checked for
  // null.
  engine::ui::Rect RectOf(const engine::Component& c) const
  {
    return c.object().GetComponent<engine::ui::RectTransform>()->ScreenRect();
  }
  bool OnScreen(const engine::ui::Rect& r) const
  {
    // The borders count as inside, so a part flush with the screen's edge passes.
    return r.xMin() >= 0.0f && r.yMin() >= 0.0f && r.xMax() <= screen.x && r.yMax() <= screen.y;
  }
  engine::Vec2 screen{0.0f};
};
} // namespace

TEST_P(UIBuilderTest, APortraitPhoneLayoutWithLargeButtonsCounterTopRightAndBarAtTheTop)
{
  // The canvas is 720 units wide. On a screen 1080 pixels wide a unit is 1.5 pixels, so a button
  // needs a height of at least 150 pixels.
  const float unit = screen.x / 720.0f; // pixels per canvas unit
  const auto play = RectOf(*ui.playButton);
  const auto claim = RectOf(*ui.nextLevelButton);
  const auto multiplied = RectOf(*ui.coinMultiplierButton);
  for (const auto& r : {play, claim, multiplied})
  {
    EXPECT_TRUE(OnScreen(r));
    EXPECT_GE(r.height, 100.0f * unit) << "large enough for a thumb";
    EXPECT_LT(r.center().y, screen.y * 0.5f) << "in the lower half, under the thumb";
    EXPECT_NEAR(r.center().x, screen.x * 0.5f, 1.0f);
  }
  // The multiplied claim lies above the plain one; touching edges are allowed.
  EXPECT_GE(multiplied.yMin(), claim.yMax()) << "the two claims do not overlap";

  const auto counter = RectOf(*ui.goldPanel);
  EXPECT_TRUE(OnScreen(counter));
  EXPECT_GT(counter.xMin(), screen.x * 0.5f);
  EXPECT_GT(counter.yMin(), screen.y * 0.85f);

  const auto bar = RectOf(*ui.gameplayPanel->progressBar);
  EXPECT_TRUE(OnScreen(bar));
  EXPECT_GT(bar.yMin(), screen.y * 0.8f);
}

TEST_P(UIBuilderTest, TheBannerStripAtTheBottomCoversNoButtonNorTheTools)
{
  const float banner = 100.0f * screen.x / 720.0f; // 320 x 50 dp at the canvas width
  ui.gameplayPanel->operationToolsWidget->object().SetActive(true);
  scene->Step();
  std::vector<const engine::Component*> pressed = {ui.gameplayPanel->operationToolsWidget.Get()};
  for (const auto* button : scene->FindComponents<engine::ui::Button>(true))
    pressed.push_back(button);
  for (const engine::Component* c : pressed)
    EXPECT_GE(RectOf(*c).yMin(), banner) << c->object().name();
}

// The names are relied on by lookups, so renaming one of these objects in the UI breaks them even
// though the game itself holds references.
TEST_P(UIBuilderTest, TheBotFindsTheButtonsByName)
{
  for (const char* name : {"PlayButton", "NextLevelButton", "CoinMultiplierButton",
                           "DisclaimerCloseButton", "DisclaimerLinkButton"})
  {
    const engine::Object* o = scene->Find(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_NE(o->GetComponent<engine::ui::Button>(), nullptr) << name;
  }
  EXPECT_EQ(scene->Find("PlayButton")->GetComponent<engine::ui::Button>(), ui.playButton.Get());
  EXPECT_EQ(scene->Find("UICanvas")->GetComponent<UIManager>(), ui.uiManager.Get());
}

// The last argument names each run, such as "720x1280". The casts to int matter: std::to_string of
// a float would give "720.000000", and a dot is not allowed in a test name.
INSTANTIATE_TEST_SUITE_P(Screens, UIBuilderTest,
                         ::testing::Values(engine::Vec2(720.0f, 1280.0f),
                                           engine::Vec2(1080.0f, 1920.0f),
                                           engine::Vec2(1080.0f, 2340.0f)),
                         [](const ::testing::TestParamInfo<engine::Vec2>& info)
                         {
                           return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                  std::to_string(static_cast<int>(info.param.y));
                         });

namespace
{
// A stage that drags its tool with the finger while the finger is over the scene, as every
// surgical stage does.
class DragStage : public BaseGameplayStage
{
public:
  engine::Ref<engine::Object> tool;

  std::string TypeName() const override { return "DragStage"; }
  void InitializeForLevelStart(Level&) override {}
  void InitializeForGameplayStart(const Gameplay&) override {}

protected:
  void OnStartGameplayStage() override { SetIsPlaced(true); }
  void OnStopGameplayStage() override {}
  void Update() override
  {
    // The pointer's pixels are used directly as the position, with no camera in between, so a
    // finger at (240, 640) puts the tool at (240, 640, 0).
    if (IsActive() && tool && InputHandler::IsPointerOverScene())
      tool->transform().SetPosition(InputHandler::GetMousePosition());
  }
};

class PointerOverUITest : public UIFixture
{
protected:
  void SetUp() override
  {
    // The stage callback and the level are set up before Build. The level refers to the stage by
    // the text that its TypeName returns, so the two must match.
    stageNames = {};
    addStages = [this](engine::Object& controllerObject, GameplayController& c)
    {
      drag = &scene->CreateObject("DragStage", &controllerObject).AddComponent<DragStage>();
      drag->tool = &scene->CreateObject("Tool");
      c.gameplayStages.emplace_back(drag);
    };
    AddLevel(55, {{"DragStage"}});
    Build();
    StartToMenu();
    Tap(*ui.playButton);
    ASSERT_TRUE(StepUntil(GameState::Gameplay));
    // Reaching the Gameplay state is not taken to mean that the stage is running: time passes
    // first, and the assert stops the test if the stage is still inactive.
    scene->StepSeconds(2.1f);
    ASSERT_TRUE(drag->IsActive());
  }

  // Presses at `from`, drags to `to` over a few frames and lifts there.
  void Drag(engine::Vec2 from, engine::Vec2 to)
  {
    // Finger 0 is used throughout, so the phases form one touch, and each phase gets a step of its
    // own.
    nextTouches = {engine::Touch{0, engine::TouchPhase::Began, from, {}}};
    scene->Step();
    for (int i = 1; i <= 4; ++i)
    {
      // From (200, 600) to (240, 640) the moves go to x = 210, 220, 230 and 240, so the finger is
      // already at `to` before it lifts.
      const engine::Vec2 p = from + (to - from) * (static_cast<float>(i) / 4.0f);
      nextTouches = {engine::Touch{0, engine::TouchPhase::Moved, p, {}}};
      scene->Step();
    }
    nextTouches = {engine::Touch{0, engine::TouchPhase::Ended, to, {}}};
    scene->Step();
  }

  // Null until the callback given in SetUp has run; the object belongs to the scene.
  DragStage* drag = nullptr;
};
} // namespace

TEST_F(PointerOverUITest, AFingerOnTheSceneMovesTheToolAndAFingerPressingAButtonDoesNot)
{
  Drag({200.0f, 600.0f}, {240.0f, 640.0f});
  EXPECT_EQ(drag->tool->transform().position(), engine::Vec3(240.0f, 640.0f, 0.0f));

  OperationToolItem& button = *ui.gameplayPanel->operationToolsWidget->Items().at(0);
  const engine::Vec2 center = CenterOf(button);
  // Back to the origin, so that any movement caused by the second drag would show.
  drag->tool->transform().SetPosition(engine::Vec3(0.0f));
  // Moves only a few pixels from the button's centre, so that the touch still counts as a press.
  Drag(center, center + engine::Vec2(4.0f, 2.0f));
  EXPECT_TRUE(button.Toggle()->isOn()) << "the touch pressed the button";
  EXPECT_EQ(drag->tool->transform().position(), engine::Vec3(0.0f))
      << "and the stage did not see it on the scene";
}
