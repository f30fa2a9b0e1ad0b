/*
 * Forwards each tester option to the SDK or to the callbacks held in _game, testing the target
 * first, so an option whose target is absent falls back to a default or does nothing. Changes to
 * test mode and to the test level id both end in ChooseCurrentLevel, which has the level manager
 * pick again. DebugPanel::RegisterOptions is defined here too and stores addresses, not copies.
 */
#include "game/monetisation/DebugOptions.h"

#include "engine/core/Log.h"
#include "game/core/LevelManager.h"
#include "game/monetisation/DebugPanel.h"
#include "vela/ads/VelaAds.h"
#include "vela/consent/GDPRUI.h"

#include <algorithm>

void DebugPanel::RegisterOptions(DebugOptions& options)
{
  if (std::find(_options.begin(), _options.end(), &options) == _options.end())
    _options.push_back(&options);
}

DebugOptions& DebugOptions::Current()
{
  static DebugOptions current;
  return current;
}

void DebugOptions::TryShowInter()
{
  if (vela::VelaAds* ads = vela::VelaAds::Instance())
    ads->ShowInterstitial([] {}, true);
}

void DebugOptions::TryShowRewarded()
{
  if (vela::VelaAds* ads = vela::VelaAds::Instance())
    ads->ShowRewardedVideo([](bool) {}, "test_dev_options");
}

void DebugOptions::ShowGDPRSettings()
{
  if (vela::GDPRUI* dialog = vela::GDPRUI::Instance())
    dialog->ActivateSettingsPanel();
}

void DebugOptions::Restart()
{
  // Calling an empty std::function throws std::bad_function_call, hence the test before this call
  // and the others below.
  if (_game.restartGame)
    _game.restartGame();
}

bool DebugOptions::IsTestLevel() const
{
  return _game.isTestLevel && _game.isTestLevel();
}

void DebugOptions::SetIsTestLevel(bool value)
{
  if (!_game.setIsActiveTestLevel)
    return;
  _game.setIsActiveTestLevel(value);
  ChooseCurrentLevel();
}

int DebugOptions::TestLevelId() const
{
  return _game.testLevelId ? _game.testLevelId() : 0;
}

void DebugOptions::SetTestLevelId(int value)
{
  if (_game.setTestLevelId)
    _game.setTestLevelId(value);
  // The id goes to two places, and both are written before the level is chosen again; either may
  // be missing without stopping the other.
  if (LevelManager* levels = _game.levelManager.Get())
    levels->SetTestLevelId(value);
  ChooseCurrentLevel();
}

void DebugOptions::ChooseCurrentLevel()
{
  if (LevelManager* levels = _game.levelManager.Get())
    levels->SetCurrentLevelId();
}

int DebugOptions::ThemeIndex() const
{
  return _game.themeIndex ? _game.themeIndex() : 0;
}

void DebugOptions::SetThemeIndex(int value)
{
  if (!_game.setTheme)
    return;
  // Any other index would hide every theme.
  const int last = std::max(0, (_game.themeCount ? _game.themeCount() : 0) - 1);
  // The lower bound of 0 on last matters: std::clamp is undefined when its upper limit is below
  // its lower one, as -1 would be with no themes. With two themes, 5 becomes 1 and -3 becomes 0.
  const int index = std::clamp(value, 0, last);
  if (index != value)
    engine::Log::Warning("DebugOptions: theme " + std::to_string(value) +
                         " does not exist; theme " + std::to_string(index) + " instead");
  _game.setTheme(index);
}

bool DebugOptions::UseDefaultCameraDistance() const
{
  return _game.useDefaultCameraDistance && _game.useDefaultCameraDistance();
}

void DebugOptions::SetUseDefaultCameraDistance(bool value)
{
  if (_game.setUseDefaultCameraDistance)
    _game.setUseDefaultCameraDistance(value);
}
