#pragma once

#include "engine/core/Scene.h"
#include "game/core/GameData.h"
#include "game/core/Level.h"
#include "game/core/Material.h"

#include <memory>
#include <string>
#include <vector>

// The scene's configuration assets (game data, level definitions, shared materials). The scene
// owns them through this system, so they outlive every component that refers to them.
class AssetStore : public engine::FrameSystem
{
public:
  explicit AssetStore(engine::Scene&) {}

  GameData& CreateGameData()
  {
    _gameData.push_back(std::make_unique<GameData>());
    return *_gameData.back();
  }
  LevelData& CreateLevelData()
  {
    _levels.push_back(std::make_unique<LevelData>());
    return *_levels.back();
  }
  Material& CreateMaterial(std::string name)
  {
    _materials.push_back(std::make_unique<Material>());
    _materials.back()->name = std::move(name);
    return *_materials.back();
  }

private:
  std::vector<std::unique_ptr<GameData>> _gameData;
  std::vector<std::unique_ptr<LevelData>> _levels;
  std::vector<std::unique_ptr<Material>> _materials;
};
