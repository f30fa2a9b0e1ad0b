#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

#include <functional>
#include <string>

class LevelManager;

// The testers' options shown in the debug panel: force an ad, open the consent settings, restart,
// play a chosen test level, switch the theme, use the default camera distance. The entries hold
// no logic of their own: they forward to the SDK (the ads facade and the consent dialog, reached
// directly) or to the running game, which the scene build wires in through Game (the game
// manager sits above this layer). Without a game wired in, the game entries read their defaults
// and writes do nothing.
class DebugOptions
{
public:
  // The one instance, for the whole process.
  static DebugOptions& Current();

  // What the options reach of the running game: the game manager's operations and fields, and
  // its level manager. Wire() installs it; the scene that wired it clears it when it goes.
  struct Game
  {
    std::function<void()> restartGame;
    std::function<bool()> isTestLevel;
    std::function<void(bool)> setIsActiveTestLevel;
    std::function<int()> testLevelId;
    std::function<void(int)> setTestLevelId; // the game manager's field only
    std::function<int()> themeIndex;
    std::function<int()> themeCount;
    std::function<void(int)> setTheme;
    std::function<bool()> useDefaultCameraDistance;
    std::function<void(bool)> setUseDefaultCameraDistance;
    engine::Ref<LevelManager> levelManager;
  };
  void Wire(Game game) { _game = std::move(game); }
  void Unwire() { _game = {}; }

  // "Ads": an interstitial past every condition and cool-down; a rewarded video for the place
  // "test_dev_options", which grants the game nothing.
  void TryShowInter();
  void TryShowRewarded();
  // "GDPR": the consent dialog's settings panel.
  void ShowGDPRSettings();
  // "Game": back to the menu.
  void Restart();

  // "Level". Writing either re-chooses the current level, as the level manager does after a
  // finished level, without saving: the next level created is the test level while test mode is
  // on, and the saved progress's level once it is off.
  bool IsTestLevel() const;
  void SetIsTestLevel(bool value);
  int TestLevelId() const;
  void SetTestLevelId(int value);
  // "Theme", 0 to 1: clamped to the themes the game has.
  int ThemeIndex() const;
  void SetThemeIndex(int value);
  // "Camera".
  bool UseDefaultCameraDistance() const;
  void SetUseDefaultCameraDistance(bool value);

  // Raised with a property's name through OnPropertyChanged; the entries never raise it.
  engine::Event<const std::string&> PropertyChanged;
  void OnPropertyChanged(const std::string& propertyName) { PropertyChanged.Invoke(propertyName); }

private:
  void ChooseCurrentLevel();

  Game _game;
};
