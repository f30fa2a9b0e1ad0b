#pragma once

#include "game/ui/BaseUIPanel.h"

// The gift room. Placeholder until the gift-room issue: a panel that shows and hides like every
// other; the gift box, its buttons and the coin gift come with that issue (which moves this
// class to game/hospital). Nothing requests it yet: the unit-stage placeholder never asks for a
// gift.
class GiftRoomPanel : public BaseUIPanel
{
};
