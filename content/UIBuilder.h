#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <string>

namespace engine
{
class Scene;
}
namespace engine::ui
{
class Button;
class Canvas;
} // namespace engine::ui

class DisclaimerPanel;
class FinishPanel;
class GameManager;
class GameplayPanel;
class GiftRoomPanel;
class InputHandler;
class GoldPanel;
class LoadingPanel;
class MenuPanel;
class UIManager;
class UnitStageWidget;

namespace content
{

// Designer values of the game's UI (content/data/ui/ui.json).
struct UISettings
{
  // The address the disclaimer's link opens; shown on the link.
  std::string disclaimerUrl = "https://stitchworks.example/disclaimer";
  std::string disclaimerText =
      "Stitchworks is a game. The operations in it are made up for fun and are no medical "
      "advice: never try them on a real person. See a doctor for any injury.";
  std::string loadingText = "Loading...";
  // Typewriter speed of the loading text, seconds per character.
  float loadingTimePerCharacter = 0.12f;
  float completedBadgeScale = 2.0f;
  engine::Vec2 completedBadgeOffset{0.0f, 0.0f};
  // Where the progress ring sits from the finger, canvas units.
  engine::Vec2 tapProgressOffset{90.0f, 110.0f};
  // The tool selector at the bottom of the gameplay panel.
  bool showOperationTools = true;
};

// The UI objects the game and its drivers (the bot, tests, the window) need by name. Every
// button is an engine Button pressed by touches through the scene's UISystem.
struct GameUI
{
  engine::Ref<engine::ui::Canvas> canvas;
  engine::Ref<UIManager> uiManager;
  engine::Ref<LoadingPanel> loadingPanel;
  engine::Ref<MenuPanel> menuPanel;
  engine::Ref<GameplayPanel> gameplayPanel;
  engine::Ref<FinishPanel> finishPanel;
  engine::Ref<GiftRoomPanel> giftRoomPanel;
  engine::Ref<GoldPanel> goldPanel;
  engine::Ref<DisclaimerPanel> disclaimerPanel;
  // "PlayButton", "NextLevelButton" (plain claim), "CoinMultiplierButton" (claim x multiplier),
  // "DisclaimerCloseButton", "DisclaimerLinkButton".
  engine::Ref<engine::ui::Button> playButton;
  engine::Ref<engine::ui::Button> nextLevelButton;
  engine::Ref<engine::ui::Button> coinMultiplierButton;
  engine::Ref<engine::ui::Button> disclaimerCloseButton;
  engine::Ref<engine::ui::Button> disclaimerLinkButton;
  // "MoreGamesButton": shows the cross-promotion panel; on the menu only while a video is ready.
  engine::Ref<engine::ui::Button> moreGamesButton;
  // The menu's unit-stage strip; the gift room's "OpenGiftButton" and "LoseItButton".
  engine::Ref<UnitStageWidget> unitStageWidget;
  engine::Ref<engine::ui::Button> openGiftButton;
  engine::Ref<engine::ui::Button> loseItButton;
};

// Canvas size the layout is drawn for (portrait phone); other screens scale to it.
inline constexpr engine::Vec2 kUIReferenceResolution{720.0f, 1280.0f};

// Builds the game's UI under one overlay canvas "UICanvas" (which also carries the UIManager):
// every panel, button, label and image, wired to `gameManager`, and feeds the scene's touch input
// (engine::Input, created here if it does not exist yet) to the UISystem, which presses the
// buttons. Call it while building the scene, before the first frame and before anything else
// creates the UISystem; the UIManager subscribes to the game at its set-up, so the game
// manager's references (gameplay controller, hospital, game data, camera) must be set by then.
GameUI BuildGameUI(engine::Scene& scene, GameManager& gameManager, const UISettings& settings = {});

// Lets the input handler's "pointer over the scene" test see the UI: a finger over a UI element
// that takes touches (a button, a panel's background) is not on the scene, so stages do not move
// their tools under the UI.
void ConnectPointerOverUI(InputHandler& inputHandler);

} // namespace content
