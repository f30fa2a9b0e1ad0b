/*
 * Captures the strand's world position and marks it uncut on each enabling.
 */
#include "game/stages/HairPart.h"

#include "engine/core/Transform.h"

void HairPart::OnEnable()
{
  _position = transform().position();
  _isActive = true;
}
