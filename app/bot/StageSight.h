#pragma once

#include "app/bot/StageBot.h"

#include <string>
#include <vector>

namespace app
{

// What a person needs to see of a running stage: the wound, and for the picking and bone stages
// the tray and every shard or piece. Names those of them that the game camera does not show,
// each with why:
// - "off screen": no point of the object (its collider's corners and middle, else its position)
//   lies in front of the camera and inside the screen;
// - "hidden behind the room (NAME)": every such point that is on the screen lies behind a box of
//   the operating room or of its theme (floor, table, walls), NAME being the box in front of the
//   object's middle (or of its first point on the screen).
// E.g. "the tray is off screen", "clean piece 1 is hidden behind the room (ThemeWallLeft)".
std::vector<std::string> NeededObjectsUnseen(const StageBotContext& context);

} // namespace app
