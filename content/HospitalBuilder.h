#pragma once

#include "content/ContentLoader.h"
#include "content/PatientBuilder.h"
#include "engine/core/Ref.h"

namespace engine
{
class Object;
class Scene;
namespace ui
{
class Button;
class Canvas;
} // namespace ui
} // namespace engine
class HospitalCameraController;
class HospitalManager;
class LevelManager;
class ScrollController;

namespace content
{

// What the hospital build hands to the scene and its drivers.
struct Hospital
{
  engine::Ref<HospitalManager> manager;
  engine::Ref<HospitalCameraController> camera;
  engine::Ref<ScrollController> scroll;
  // The floors' upgrade buttons and lock labels, drawn under the game's panels.
  engine::Ref<engine::ui::Canvas> canvas;
  // One upgrade button per floor, bottom first.
  std::vector<engine::Ref<engine::ui::Button>> upgradeButtons;
};

// The hospital building under `root` (the hospital room): a column of floors from the content,
// each with its wall, floor slab, beds with their patients, and its furniture under a child
// "Items" (from the reception desk to the plants), every material paired with a grey twin for the
// locked look; the hospital camera of its own (drawn over the game camera, depth 1) with the
// camera controller and the projection blender; the scroll controller on the building; and a
// canvas that keeps each floor's upgrade button and lock label beside the floor on screen.
Hospital BuildHospital(engine::Scene& scene, engine::Object& root,
                       const HospitalDefinition& hospital, const HospitalRoomDefinition& room,
                       const PatientDefinition& patient, PatientAssets& assets,
                       LevelManager* levels);

} // namespace content
