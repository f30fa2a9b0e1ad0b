/*
 * Sets the scene's time scale outright, so repeated calls do not compound.
 */
#include "game/core/SlowmoToggler.h"

#include "engine/core/Scene.h"

void SlowmoToggler::Slowmo(bool slowmo)
{
  scene().time().SetTimeScale(slowmo ? kSlowmoTimeScale : 1.0f);
}
