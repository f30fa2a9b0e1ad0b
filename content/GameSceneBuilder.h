#pragma once

#include "content/ContentLoader.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "game/ui/UIBuilder.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

class GameCamera;
class GameManager;
class GameplayController;
class HospitalManager;
class Level;
class LevelManager;
class UIManager;
class TestGameplayStage;
namespace Utilities
{
class TouchManager;
}

namespace content
{

struct GameSceneSettings
{
  std::filesystem::path contentDir = DefaultContentDir();
  // Where the preference store lives; empty: an in-memory store (nothing is written to disk).
  std::filesystem::path dataDir;
  uint64_t seed = 1;
  // Registers a TestGameplayStage in place of every stage class a level may name, finishing
  // after `standInFinishSeconds` of scaled time, so that levels can be played before the real
  // stages exist (tests, benchmarks). Off for the real game.
  bool standInStages = false;
  float standInFinishSeconds = 1.0f;
};

// The built game scene. Nothing has run yet: the first Step sets every component up, loads the
// save and enters Loading. Subscribe to gameManager->OnGameStateChanged before stepping to see
// every state change.
struct GameScene
{
  std::unique_ptr<engine::Scene> scene;
  engine::Ref<GameManager> gameManager;
  engine::Ref<GameplayController> gameplayController;
  engine::Ref<LevelManager> levelManager;
  engine::Ref<UIManager> uiManager;
  // The canvas, the panels and the buttons a player (or the bot) presses.
  GameUI ui;
  engine::Ref<Utilities::TouchManager> touchManager;
  engine::Ref<GameCamera> gameCamera;
  engine::Ref<HospitalManager> hospitalManager;
  std::vector<engine::Ref<TestGameplayStage>> standInStages;
  // Content problems; when not empty, `scene` is null and the game must not start.
  std::vector<ContentError> errors;

  bool ok() const { return scene != nullptr; }
};

// Loads the content dir and builds the whole game scene from it.
GameScene BuildGameScene(const GameSceneSettings& settings);
// Builds the game scene from content already loaded (and free of errors).
GameScene BuildGameScene(const Content& content, const GameSceneSettings& settings);

// Builds one level object from its template under `parent` and returns its Level.
Level& BuildLevelObject(engine::Scene& scene, const LevelTemplateDefinition& definition,
                        engine::Object* parent);

} // namespace content
