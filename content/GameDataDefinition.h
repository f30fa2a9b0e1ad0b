#pragma once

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

struct GameManagerDefinition
{
  bool isTestLevel = false;
  int testLevelId = 0;
  bool useDefaultCameraDistance = false;
  int themeIndex = 0;
  std::vector<std::string> themes;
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
