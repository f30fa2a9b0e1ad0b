#include "app/frontend/MouseTouch.h"

#include "app/AutoplayBot.h"
#include "content/GameSceneBuilder.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/PointerTouchSource.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/core/GameCamera.h"
#include "game/flow/GameManager.h"
#include "game/stages/LanceCutGameplayStage.h"
#include "game/ui/GameplayPanel.h"
#include "game/ui/OperationToolItem.h"
#include "game/ui/OperationToolsWidget.h"
#include "vela/consent/GDPRUI.h"
#include "vela/consent/UIInitialGDPR.h"
#include "vela/consent/UIToggleButton.h"
#include "vela/consent/UIWarningGDPR.h"

#include <cmath>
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
// the phone's size. A drag on a tool button over the lance leaves the lance where it is; the same
// drag with the buttons back at the bottom edge moves it.
TEST(MouseTouchGameTest, DragOnAButtonDoesNotMoveTheToolButOnTheSceneItDoes)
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

  LanceCutGameplayStage* stage = game.Find<LanceCutGameplayStage>();
  ASSERT_NE(stage, nullptr);
  for (int i = 0; i < 600 && !(stage->IsActive() && stage->IsPlaced()); ++i)
    scene.Step();
  ASSERT_TRUE(stage->IsActive() && stage->IsPlaced());
  scene.StepFrames(30);
  engine::Object& lance = *stage->lanceTransform.Get();

  OperationToolsWidget* tools = game.ui.gameplayPanel->operationToolsWidget.Get();
  ASSERT_NE(tools, nullptr);
  ASSERT_FALSE(tools->Items().empty());
  // The tool buttons moved from the bottom edge onto the lance, where a drag would move it (the
  // canvas is drawn 1:1 on a phone-sized screen).
  const auto firstButton = [&]
  { return tools->Items().front()->GetComponent<engine::ui::RectTransform>()->ScreenRect(); };
  const engine::Camera& camera = *game.gameCamera->GetComponentInChildren<engine::Camera>();
  const engine::Vec3 onScreen = camera.WorldToScreenPoint(lance.transform().position());
  auto* toolsRect = tools->GetComponent<engine::ui::RectTransform>();
  const Vec2 home = toolsRect->anchoredPosition();
  toolsRect->SetAnchoredPosition(home + Vec2(onScreen) - firstButton().center());
  scene.Step();
  const engine::ui::Rect button = firstButton();
  ASSERT_LT(glm::distance(button.center(), Vec2(onScreen)), 1.0f);
  const Vec2 centre = view.ScreenToWindow(button.center());
  const float reach = button.height * 0.4f;

  // Up and down the button from its middle, never leaving it; how far the lance got from where it
  // was.
  const auto drag = [&]
  {
    const engine::Vec3 before = lance.transform().position();
    float moved = 0.0f;
    mouse.Press(centre, view);
    for (int i = 0; i < 60; ++i)
    {
      mouse.Move(centre + Vec2(0.0f, reach * std::sin(static_cast<float>(i) * 0.105f)), view);
      mouse.Hold(view);
      scene.Step();
      moved = std::max(moved, glm::distance(lance.transform().position(), before));
    }
    mouse.FocusLost(); // no click: the button's own action is not what this is about
    scene.StepFrames(5);
    return moved;
  };

  EXPECT_LT(drag(), 1e-6f) << "the lance moved under a finger on a button";
  toolsRect->SetAnchoredPosition(home);
  scene.Step();
  EXPECT_GT(drag(), 0.005f) << "the same drag on the scene did not move the lance";
}

// The SDK's consent dialog in the whole game, answered with the mouse: it is drawn above the game's
// UI, and the window's clicks reach it, not the game below.
TEST(MouseTouchGameTest, TheMouseAnswersTheConsentDialogDrawnOverTheGame)
{
  content::GameSceneSettings settings;
  settings.sdk = content::SdkSettings{};
  settings.sdk->vela.DebugMode = true; // nothing is sent anywhere
  settings.sdk->vela.LocalHost = "";
  settings.sdk->vela.CipherKeyVariable = "";
  content::GameScene game = content::BuildGameScene(settings);
  ASSERT_TRUE(game.ok());
  engine::Scene& scene = *game.scene;
  auto& pointer = scene.System<engine::Input>().UseSource<engine::PointerTouchSource>();
  MouseTouch mouse(pointer);
  const Viewport view(kPhone, kPhone);
  scene.StepFrames(5);
  vela::GDPRUI* dialog = vela::GDPRUI::Instance();
  ASSERT_NE(dialog, nullptr);
  dialog->ActivateInitialScreen();
  scene.Step();

  const auto& ui = scene.System<engine::ui::UISystem>();
  const std::vector<engine::ui::UIDrawItem> drawn = ui.DrawList();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().canvas, dialog->Canvas()) << "the dialog is drawn last, over the game";
  const auto click = [&](const engine::ui::Selectable* control)
  {
    const Vec2 at = view.ScreenToWindow(
        control->GetComponent<engine::ui::RectTransform>()->ScreenRect().center());
    mouse.Press(at, view);
    mouse.Hold(view);
    scene.Step();
    mouse.Release(at, view);
    mouse.Hold(view);
    scene.StepFrames(2);
  };
  vela::UIInitialGDPR& initial = *dialog->InitialScreen;
  click(initial.PrivacyRowButton.Get());
  click(initial.AgeRowButton.Get());
  EXPECT_TRUE(initial.OrvoPrivacyToggle->State);
  EXPECT_TRUE(initial.AgeToggle->State);
  click(initial.StartButton.Get());
  EXPECT_TRUE(dialog->WarningScreen->object().activeInHierarchy());
  EXPECT_FALSE(initial.object().activeInHierarchy());
}

} // namespace
