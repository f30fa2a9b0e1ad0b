#pragma once

#include "content/RoomDefinition.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

#include <string>
#include <vector>

namespace content
{

// The designer-set starting values of the game data asset.
struct GameDataDefinition
{
  int gainedCoinAtLevel = 200;
  int rewardedCoinMultiplier = 5;
  bool isFreeGift = false;
  int requiredLevelCountForGift = 8;
  int giftCoinMinAmount = 200;
  int giftCoinMaxAmount = 300;
  bool isPlayBloodParticleAtLanceCut = false;
  int sewWoundType = 0;
  int objectPickType = 0;
  int objectPickingPullResistance = 10;
  bool upgradeWithRewardedWhenNotEnoughCurrency = true;
  int interstitialPosition = 2;
  std::vector<std::string> unitStageIcons;
};

// The look of a theme: the operating room's floor and walls and the lights it adds while it is
// the game's theme.
struct ThemeDefinition
{
  std::string name;
  engine::Color floorColor{0.85f, 0.87f, 0.86f, 1.0f};
  engine::Color wallColor{0.75f, 0.8f, 0.82f, 1.0f};
  std::vector<LightDefinition> lights;
};

struct GameManagerDefinition
{
  bool isTestLevel = false;
  int testLevelId = 0;
  bool useDefaultCameraDistance = false;
  int themeIndex = 0;
  std::vector<std::string> themes;         // the themes' names, in order
  std::vector<ThemeDefinition> themeLooks; // parallel to themes
};

struct CameraDefinition
{
  engine::Vec3 positionAtHospitalRoom{0.0f};
  engine::Vec3 anglesAtHospitalRoom{0.0f};
  engine::Vec3 positionAtOperationRoom{0.0f};
  engine::Vec3 anglesAtOperationRoom{0.0f};
  float fieldOfView = 60.0f; // vertical, degrees
  float nearClipPlane = 0.05f;
  float farClipPlane = 200.0f;
};

// Shared material colours (HTML colour text).
struct MaterialsDefinition
{
  std::string woundMaterial = "#811F1F";
  std::string cleanBoneMaterial = "#ABABA5";
  std::string dirtyBoneMaterial = "#FFFFFF";
};

} // namespace content
