#pragma once

#include "content/PatientBuilder.h"
#include "content/RoomDefinition.h"
#include "engine/core/Ref.h"

#include <memory>
#include <vector>

namespace engine
{
class Object;
class Scene;
} // namespace engine
class CharacterController;

namespace content
{

struct OperatingRoom
{
  engine::Ref<engine::Object> root;
  engine::Ref<engine::Object> table;
  // On the middle of the table top, turned by the designer's angles: levels are placed here.
  engine::Ref<engine::Object> levelReferencePoint;
  // Holds the room's lights; starts inactive (the hospital is lit first).
  engine::Ref<engine::Object> lights;
};

// The operating room: floor, table (top and stand) and lights, all drawn and none colliding.
OperatingRoom BuildOperatingRoom(engine::Scene& scene, const OperatingRoomDefinition& definition);

struct HospitalRoom
{
  engine::Ref<engine::Object> root;
  // Holds the room's lights; starts active.
  engine::Ref<engine::Object> lights;
};

// The hospital room's shell (its lights) under a new root at its position. Floors are added by
// AddHospitalFloor.
HospitalRoom BuildHospitalRoom(engine::Scene& scene, const HospitalRoomDefinition& definition);

// A floor of the hospital under `floorObject` (placed here at its height): the floor slab, and
// per patient slot a bed and a CharacterController with a male and a female model standing in
// front of it, facing the hospital camera's side (-z). Returns the slots in order.
std::vector<engine::Ref<CharacterController>>
AddHospitalFloor(engine::Scene& scene, engine::Object& floorObject, int floorIndex, int slotCount,
                 const HospitalRoomDefinition& room, const PatientDefinition& patient,
                 PatientAssets& assets);

// The lights of one room under `parent`, one object per light.
void BuildLights(engine::Scene& scene, engine::Object& parent,
                 const std::vector<LightDefinition>& lights);

} // namespace content
