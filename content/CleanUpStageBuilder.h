#pragma once

namespace engine
{
class Object;
class Scene;
} // namespace engine
class CleanUpGameplayStage;
struct CleanUpSettings;

namespace content
{
// The clean-up stage with its decal painter, and the cotton (a scene root, hidden until placed,
// drawn only: no collider, so the stage's ray casts never hit it), tuned from the settings.
CleanUpGameplayStage& BuildCleanUpStage(engine::Scene& scene, engine::Object* parent,
                                        const CleanUpSettings& settings);
} // namespace content
