/*
 * Switches an object's paintable textures on and off together: Activate gives each a fresh
 * texture, ResetActivation drops them, and _activated guards against activating twice.
 */
#include "platform/painting/Paintable.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "platform/painting/PaintableTexture.h"

namespace platform
{

void Paintable::Awake()
{
  if (activateOnAwake && !_activated)
    Activate();
}

void Paintable::Activate()
{
  // Activating again would replace the painted textures with blank ones, so a repeated call leaves
  // them as they are.
  if (_activated)
  {
    engine::Log::Warning("Paintable on " + object().name() +
                         " is already activated; reset its activation first");
    return;
  }
  _activated = true;
  for (PaintableTexture* texture : PaintableTextures())
    texture->Activate();
}

void Paintable::ResetActivation()
{
  _activated = false;
  for (PaintableTexture* texture : PaintableTextures())
    texture->Deactivate();
}

std::vector<PaintableTexture*> Paintable::PaintableTextures() const
{
  return object().GetComponents<PaintableTexture>();
}

} // namespace platform
