#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine
{
class Object;
}

// A foreign object (glass shard, splinter) stuck in a wound, picked by the glass-picking stage.
// The object's collider lies on the stage's glass layers, on the same object as this component.
class GlassShard : public engine::Component
{
public:
  // Designer-set: the grab point. Its up axis is the way the object comes out of the wound; its
  // forward and up axes orient the pliers while they hold the object.
  engine::Ref<engine::Object> referencePoint;

  // The object's own local scale, taken when the component starts (or set by its builder before
  // that); the picking components scale the object relative to it.
  engine::Vec3 initialScale{1.0f};

  // Where the object comes out and which way (the object's own transform without a reference
  // point).
  engine::Vec3 ReferencePosition() const;
  engine::Vec3 PullDirection() const;

protected:
  void Awake() override;
};
