#include "app/frontend/MouseTouch.h"

#include "app/AutoplayBot.h"
#include "content/GameSceneBuilder.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/PointerTouchSource.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameManager.h"
#include "game/stages/LanceCutGameplayStage.h"
#include "game/ui/GameplayPanel.h"
#include "game/ui/OperationToolItem.h"
#include "game/ui/OperationToolsWidget.h"

#include <gtest/gtest.h>
#include <sstream>

namespace
{
using app::MouseTouch;
using app::Viewport;
using engine::TouchPhase;
using engine::Vec2;

constexpr Vec2 kPhone{720.0f, 1280.0f};

// A window twice the phone's width: the game area runs from x = 360 to 1080.
class MouseTouchTest : public ::testing::Test
{
protected:
  std::vector<engine::Touch> Frame() { return source.Poll(); }

  engine::PointerTouchSource source;
  MouseTouch mouse{source};
  Viewport view{{1440.0f, 1280.0f}, kPhone};
};

TEST_F(MouseTouchTest, LeftButtonIsTheFirstFingerWithItsPhases)
{
  mouse.Press({460.0f, 280.0f}, view);
  mouse.Hold(view);
  auto touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].fingerId, 0);
  EXPECT_EQ(touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(touches[0].position, Vec2(100.0f, 1000.0f));

  mouse.Hold(view);
  touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Stationary);

  mouse.Move({470.0f, 300.0f}, view);
  mouse.Hold(view);
  touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Moved);
  EXPECT_EQ(touches[0].position, Vec2(110.0f, 980.0f));
  EXPECT_EQ(touches[0].deltaPosition, Vec2(10.0f, -20.0f));

  mouse.Release({470.0f, 300.0f}, view);
  touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(Frame().empty());
  EXPECT_FALSE(mouse.IsDown());
}

TEST_F(MouseTouchTest, ClickWithinOneFrameIsStillATap)
{
  mouse.Press({700.0f, 640.0f}, view);
  mouse.Release({700.0f, 640.0f}, view);
  auto touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Began);
  touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Ended);
}

TEST_F(MouseTouchTest, PressOnTheBarsIsNoTouchAndMotionWithoutButtonIsNone)
{
  mouse.Press({100.0f, 640.0f}, view); // left bar
  mouse.Move({500.0f, 640.0f}, view);  // into the game area with the button still down
  mouse.Hold(view);
  EXPECT_TRUE(Frame().empty());
  mouse.Release({500.0f, 640.0f}, view);
  EXPECT_TRUE(Frame().empty());

  mouse.Move({600.0f, 600.0f}, view);
  mouse.Hold(view);
  EXPECT_TRUE(Frame().empty());
  EXPECT_FALSE(mouse.IsDown());
}

TEST_F(MouseTouchTest, DragOffTheGameAreaIsHeldAtItsEdge)
{
  mouse.Press({400.0f, 640.0f}, view);
  Frame();
  mouse.Move({20.0f, -300.0f}, view);
  mouse.Hold(view);
  const auto touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].position, Vec2(0.0f, 1280.0f));
}

TEST_F(MouseTouchTest, LosingFocusCancelsTheTouch)
{
  mouse.Press({500.0f, 640.0f}, view);
  Frame();
  mouse.FocusLost();
  const auto touches = Frame();
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Canceled);
  EXPECT_FALSE(mouse.IsDown());
  mouse.Release({500.0f, 640.0f}, view);
  EXPECT_TRUE(Frame().empty()) << "a release after the cancel is no second ending";
}

// The whole game: the lance cut of the first level, played with the mouse through a window of
// the phone's size. A press held on a tool button leaves the lance where it is; the same hand on
// the scene moves it.
TEST(MouseTouchGameTest, PressOnAButtonDoesNotMoveTheToolButOnTheSceneItDoes)
{
  content::GameScene game = content::BuildGameScene(content::GameSceneSettings{});
  ASSERT_TRUE(game.ok());
  engine::Scene& scene = *game.scene;
  std::ostringstream log;
  {
    // The bot gets the game to the first stage; from there the mouse plays.
    auto& script = scene.System<engine::Input>().UseSource<engine::ScriptedTouchSource>();
    app::AutoplayBot bot(game, script, log, 1);
    for (int i = 0; i < 3000 && game.gameManager->CurrentGameState() != GameState::Gameplay; ++i)
    {
      bot.Frame();
      scene.Step();
    }
  }
  ASSERT_EQ(game.gameManager->CurrentGameState(), GameState::Gameplay) << log.str();
  auto& pointer = scene.System<engine::Input>().UseSource<engine::PointerTouchSource>();
  MouseTouch mouse(pointer);
  const Viewport view(kPhone, kPhone);

  LanceCutGameplayStage* stage = game.lanceCutStage.Get();
  ASSERT_NE(stage, nullptr);
  for (int i = 0; i < 600 && !(stage->IsActive() && stage->IsPlaced()); ++i)
    scene.Step();
  ASSERT_TRUE(stage->IsActive() && stage->IsPlaced());
  scene.StepFrames(30);
  engine::Object& lance = *stage->lanceTransform.Get();

  OperationToolsWidget* tools = game.ui.gameplayPanel->operationToolsWidget.Get();
  ASSERT_NE(tools, nullptr);
  ASSERT_FALSE(tools->Items().empty());
  const engine::ui::Rect button =
      tools->Items().front()->GetComponent<engine::ui::RectTransform>()->ScreenRect();
  const Vec2 onButton = view.ScreenToWindow(button.center());

  const engine::Vec3 before = lance.transform().position();
  mouse.Press(onButton, view);
  for (int i = 0; i < 30; ++i)
  {
    // Wiggling on the button, never off it.
    mouse.Move(onButton + Vec2(static_cast<float>(i % 7) - 3.0f, static_cast<float>(i % 5) - 2.0f),
               view);
    mouse.Hold(view);
    scene.Step();
    ASSERT_LT(glm::distance(lance.transform().position(), before), 1e-6f) << "frame " << i;
  }
  mouse.FocusLost(); // no click: the button's own action is not what this is about
  scene.StepFrames(5);

  // The same hand on the scene: drag down, then up, through the middle of the screen.
  const Vec2 centre = view.ScreenToWindow(kPhone * 0.5f);
  float moved = 0.0f;
  mouse.Press(centre, view);
  for (int i = 0; i < 90; ++i)
  {
    const float dy = i < 30 ? 6.0f * static_cast<float>(i) : 180.0f - 8.0f * (i - 30.0f);
    mouse.Move(centre + Vec2(0.0f, dy), view);
    mouse.Hold(view);
    scene.Step();
    moved = std::max(moved, glm::distance(lance.transform().position(), before));
  }
  mouse.Release(centre, view);
  scene.Step();
  EXPECT_GT(moved, 0.005f) << "the lance did not follow a drag on the scene";
}

} // namespace
