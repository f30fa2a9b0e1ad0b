#pragma once

#include "engine/math/Color.h"
#include "engine/math/Math.h"

#include <string>
#include <vector>

namespace content
{

struct LightDefinition
{
  std::string name;
  int type = 0; // engine::Light::Type
  engine::Color color = engine::Color::White();
  float intensity = 1.0f;
  float range = 10.0f;
  float spotAngle = 30.0f;
  bool castsShadows = false;
  engine::Vec3 position{0.0f};
  engine::Vec3 angles{0.0f};
};

struct TableDefinition
{
  engine::Vec3 position{0.0f};             // on the floor, under the middle of the top
  engine::Vec3 topSize{0.7f, 0.08f, 2.0f}; // x across, y thick, z along the patient
  float height = 0.9f;                     // floor to the top's upper face
  engine::Color topColor = engine::Color::White();
  engine::Color frameColor = engine::Color::White();
};

// The operating room: the floor, the table, the lights, and the frame levels are placed in.
// The level reference point sits on the middle of the table top; its angles are designer-set
// (the camera takes its up as screen up when it flies to a wound).
struct OperatingRoomDefinition
{
  engine::Vec3 levelReferenceAngles{0.0f};
  TableDefinition table;
  engine::Vec2 floorSize{8.0f, 8.0f};
  engine::Color floorColor = engine::Color::White();
  std::vector<LightDefinition> lights;
};

// The hospital view's room: floors stacked from `position` up, patient slots along x.
struct HospitalRoomDefinition
{
  engine::Vec3 position{0.0f};
  float floorHeight = 3.0f;
  float slotSpacing = 1.6f;
  engine::Vec3 bedSize{0.9f, 0.5f, 2.0f};
  engine::Color bedColor = engine::Color::White();
  engine::Color floorColor = engine::Color::White();
  std::vector<LightDefinition> lights;
};

// room.json.
struct RoomsDefinition
{
  OperatingRoomDefinition operatingRoom;
  HospitalRoomDefinition hospitalRoom;
};

} // namespace content
