#pragma once

#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "game/core/GameData.h"
#include "game/core/Level.h"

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
  // A material every renderer it is given shares: a change to it (a remote colour) shows on all
  // of them.
  std::shared_ptr<engine::Material> CreateMaterial(std::string name,
                                                   engine::Color color = engine::Color::White())
  {
    _materials.push_back(std::make_shared<engine::Material>(std::move(name), color));
    return _materials.back();
  }
  // The shared material of that name; null when there is none.
  std::shared_ptr<engine::Material> FindMaterial(const std::string& name) const
  {
    for (const auto& material : _materials)
      if (material->name == name)
        return material;
    return nullptr;
  }

private:
  std::vector<std::unique_ptr<GameData>> _gameData;
  std::vector<std::unique_ptr<LevelData>> _levels;
  std::vector<std::shared_ptr<engine::Material>> _materials;
};
