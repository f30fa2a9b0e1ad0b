/*
 * Checks the per-frame summary of the first finger that stages read to tell a drag on the scene
 * from a press on the UI. A small drag stage is run through the real menu and level start, and
 * touches queued in nextTouches reach it on the next scene step. The tests compare where its tool
 * ends up, or read the summary directly after a step.
 */
#include "game/ui/FirstTouch.h"

#include "UIFixture.h"
#include "game/ui/GameplayPanel.h"
#include "game/ui/OperationToolItem.h"
#include "game/ui/OperationToolsWidget.h"

using namespace ui_test;

namespace
{
// A stage that drags its tool with the finger while the finger is over the scene (down, neither
// going down nor lifting this frame, and not over a UI element), as every surgical stage does.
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
    const FirstTouch touch = FirstTouch::Read(scene());
    // The frame the finger goes down and the frame the last one lifts are left out, so during Drag
    // only the Moved frames can move the tool.
    const bool overScene = touch.exists && !touch.began && !touch.endedAlone && !touch.overUI;
    // The touch position is used as the world position without a camera, so a test can compare the
    // tool directly with touch coordinates.
    if (IsActive() && overScene && tool)
      tool->transform().SetPosition(engine::Vec3(touch.position, 0.0f));
  }
};

class FirstTouchTest : public UIFixture
{
protected:
  void SetUp() override
  {
    stageNames = {};
    // Set before Build; drag stays null until this callback has run, so it is used only after
    // that.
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
    // Update ignores touches until the stage is active, so time passes here before any test drags.
    scene->StepSeconds(2.1f);
    ASSERT_TRUE(drag->IsActive());
  }

  // Presses at `from`, drags to `to` over a few frames and lifts there.
  void Drag(engine::Vec2 from, engine::Vec2 to)
  {
    nextTouches = {engine::Touch{0, engine::TouchPhase::Began, from, {}}};
    scene->Step();
    for (int i = 1; i <= 4; ++i)
    {
      // From (200, 600) to (240, 640) the moves are (210, 610), (220, 620), (230, 630) and (240,
      // 640). The last Moved frame has to reach the end point, because the stage ignores the lift
      // that follows.
      const engine::Vec2 p = from + (to - from) * (static_cast<float>(i) / 4.0f);
      nextTouches = {engine::Touch{0, engine::TouchPhase::Moved, p, {}}};
      scene->Step();
    }
    nextTouches = {engine::Touch{0, engine::TouchPhase::Ended, to, {}}};
    scene->Step();
  }

  DragStage* drag = nullptr;
};
} // namespace

TEST_F(FirstTouchTest, AFingerOnTheSceneMovesTheToolAndAFingerOnAButtonDoesNot)
{
  Drag({200.0f, 600.0f}, {240.0f, 640.0f});
  EXPECT_EQ(drag->tool->transform().position(), engine::Vec3(240.0f, 640.0f, 0.0f));

  OperationToolItem& button = *ui.gameplayPanel->operationToolsWidget->Items().at(0);
  const engine::Vec2 center = CenterOf(button);
  // Back to the origin, so that any movement caused by the press on the button would show.
  drag->tool->transform().SetPosition(engine::Vec3(0.0f));
  Drag(center, center + engine::Vec2(4.0f, 2.0f));
  EXPECT_TRUE(button.Toggle()->isOn()) << "the touch pressed the button";
  EXPECT_EQ(drag->tool->transform().position(), engine::Vec3(0.0f))
      << "and the stage did not see it on the scene";
}

TEST_F(FirstTouchTest, ReportsTheFrameAFingerGoesDownAndLifts)
{
  nextTouches = {engine::Touch{3, engine::TouchPhase::Began, {10.0f, 20.0f}, {}}};
  scene->Step();
  FirstTouch t = FirstTouch::Read(*scene);
  EXPECT_TRUE(t.exists && t.began && !t.endedAlone);
  EXPECT_EQ(t.fingerId, 3);
  // Finger 3 lifts in the same frame as finger 4 goes down, so the lift does not count as ended
  // alone.
  nextTouches = {engine::Touch{3, engine::TouchPhase::Ended, {10.0f, 20.0f}, {}},
                 engine::Touch{4, engine::TouchPhase::Began, {30.0f, 20.0f}, {}}};
  scene->Step();
  t = FirstTouch::Read(*scene);
  EXPECT_FALSE(t.endedAlone) << "a second finger is down";
  nextTouches = {engine::Touch{4, engine::TouchPhase::Ended, {30.0f, 20.0f}, {}}};
  scene->Step();
  t = FirstTouch::Read(*scene);
  EXPECT_TRUE(t.endedAlone);
  // No touches are queued for this step, so none may be reported after it.
  scene->Step();
  EXPECT_FALSE(FirstTouch::Read(*scene).exists);
}
