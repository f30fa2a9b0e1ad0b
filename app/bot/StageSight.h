#pragma once

#include "app/bot/StageBot.h"

#include <string>
#include <vector>

namespace app
{

// What a person needs to see of a running stage: the wound, and for the picking and bone stages
// the tray and every shard or piece. Names those of them that the game camera does not show: no
// point of the object (its collider's corners and middle, else its position) lies in front of the
// camera and inside the screen. E.g. "the tray", "shard 2", "clean piece 1".
std::vector<std::string> NeededObjectsOffScreen(const StageBotContext& context);

} // namespace app
