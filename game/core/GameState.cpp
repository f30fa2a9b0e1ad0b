/*
 * Gives each state a fixed name; a value outside the enumerators falls past the switch to
 * "Unknown".
 */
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
