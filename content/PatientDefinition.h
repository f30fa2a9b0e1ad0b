#pragma once

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "game/core/Character.h"

#include <cstdint>
#include <string>
#include <vector>

namespace content
{

// The body of one patient model, standing: feet on the ground, facing +z, the patient's right
// towards +x. Every size is in world units.
struct BodyDefinition
{
  float height = 1.75f;
  float shoulderWidth = 0.4f;
  float hipWidth = 0.34f;
  float torsoDepth = 0.24f;
  float armRadius = 0.05f;
  float legRadius = 0.075f;
  float headRadius = 0.115f;
};

enum class HairStyle : int32_t
{
  None = 0,
  Short = 1,
  Long = 2,
  Bun = 3,
};

struct HeadDefinition
{
  HeadName headName = HeadName::Head1;
  engine::Vec3 scale{1.0f};
  HairStyle hairStyle = HairStyle::Short;
  engine::Color hairColor = engine::Color::Black();
};

struct ModelDefinition
{
  BodyDefinition body;
  std::vector<HeadDefinition> heads; // the five heads, one each
};

struct SkinDefinition
{
  std::string name;
  engine::Color color = engine::Color::White();
};

enum class Sleeves : int32_t
{
  None = 0,
  Short = 1,
  Long = 2,
};

enum class LegLength : int32_t
{
  Short = 0,
  Long = 1,
};

struct ShirtDefinition
{
  std::string name;
  engine::Color color = engine::Color::White();
  Sleeves sleeves = Sleeves::Short;
};

struct PantsDefinition
{
  std::string name;
  engine::Color color = engine::Color::White();
  LegLength length = LegLength::Long;
};

// Lengths (seconds) of the animation states of the patient's animation controller.
struct PatientAnimationDefinition
{
  float idleLength = 3.0f;
  float breathingLength = 4.0f;
  float operationLength = 2.0f;
  float thumbsUpLength = 1.5f;
};

// patient.json: the two models, the skins, the garments and the animations.
struct PatientDefinition
{
  ModelDefinition male;
  ModelDefinition female;
  std::vector<SkinDefinition> skinMaterials;
  std::vector<ShirtDefinition> shirts;
  std::vector<PantsDefinition> pants;
  PatientAnimationDefinition animations;
  // Height of the patient's back above the table top (a mattress), world units.
  float mattressThickness = 0.03f;

  const ModelDefinition& Model(Gender gender) const
  {
    return gender == Gender::Female ? female : male;
  }
  const SkinDefinition* FindSkin(const std::string& name) const;
};

} // namespace content
