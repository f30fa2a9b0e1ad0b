#pragma once

#include "engine/math/Color.h"
#include "engine/math/Math.h"

#include <array>
#include <string>
#include <vector>

namespace content
{

// A piece of furniture or decoration an upgrade reveals; `kind` names what the hospital builder
// makes of primitives (kHospitalItemKinds).
struct HospitalItemDefinition
{
  std::string name;
  std::string kind;
  engine::Vec3 position{0.0f}; // on the floor, relative to the floor's middle
  float angle = 0.0f;          // degrees about y
  int unlockLevel = 0;         // visible from this upgrade level on
};

inline constexpr std::array<const char*, 12> kHospitalItemKinds{
    "ReceptionDesk", "Cabinet",  "Plant",   "Lamp",    "Chair", "Sofa",
    "WaterCooler",   "Painting", "Monitor", "IVStand", "Bench", "Shelf"};

struct FloorDefinition
{
  std::string name;
  int patientSlots = 1;
  engine::Color wallColor = engine::Color::White();
  engine::Color floorColor = engine::Color::White();
  // The authored upgrade prices (negative: a rewarded video), used until the remote table's.
  std::vector<int> prices;
  std::vector<HospitalItemDefinition> items;
};

struct HospitalDefinition
{
  std::vector<FloorDefinition> floors;
};

} // namespace content
