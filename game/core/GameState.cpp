#include "game/core/GameState.h"

std::string_view ToString(GameState state)
{
  switch (state)
  {
  case GameState::None:
    return "None";
  case GameState::Loading:
    return "Loading";
  case GameState::Menu:
    return "Menu";
  case GameState::Gameplay:
    return "Gameplay";
  case GameState::Finish:
    return "Finish";
  }
  return "Unknown";
}

std::string_view ToString(HapticPattern pattern)
{
  switch (pattern)
  {
  case HapticPattern::Selection:
    return "Selection";
  case HapticPattern::Success:
    return "Success";
  case HapticPattern::Warning:
    return "Warning";
  case HapticPattern::Failure:
    return "Failure";
  case HapticPattern::LightImpact:
    return "LightImpact";
  case HapticPattern::MediumImpact:
    return "MediumImpact";
  case HapticPattern::HeavyImpact:
    return "HeavyImpact";
  }
  return "Unknown";
}
