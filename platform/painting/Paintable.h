#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace platform
{

class PaintableTexture;

// Owns the paintable textures of its object (the PaintableTexture components on it). Until it is
// activated the object cannot be painted; activating makes every texture afresh, unpainted.
class Paintable : public engine::Component
{
public:
  // Designer-set: activate by itself when set up.
  bool activateOnAwake = false;

  bool IsActivated() const { return _activated; }
  // Sets up every paintable texture of the object anew, unpainted. Refused (with a log line)
  // while activated: reset the activation first.
  void Activate();
  // Drops the textures; the object is no longer paintable until activated again.
  void ResetActivation();

  std::vector<PaintableTexture*> PaintableTextures() const;

protected:
  void Awake() override;

private:
  bool _activated = false;
};

} // namespace platform
