// The transplant's registry entry: a stage with no tool and no designer values of its own.

#include "game/stages/TransplantStage.h"

#include "content/stages/StageEntry.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace content
{
namespace
{
TransplantStage& BuildTransplant(engine::Scene& scene, engine::Object* parent)
{
  return scene.CreateObject("TransplantStage", parent).AddComponent<TransplantStage>();
}
} // namespace

StageType RegisterTransplantStage()
{
  // Tap: press and lift.
  return WithHint(
      MakeStageType("TransplantStage", BuildTransplant),
      {{{0.0f, -0.1f, 0.0f}, {0.0f, -0.12f, 0.0f}, {0.0f, -0.1f, 0.0f}, {0.0f, -0.08f, 0.0f}},
       1.0f,
       {},
       true});
}

} // namespace content
