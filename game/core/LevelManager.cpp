/*
 * Looks levels up by ID, picks the current ID from the play order or at random, and builds a level
 * under this object. The ID table must be built before any lookup, and the game data stored before
 * a pick outside test mode. NextLevel moves the saved index on and picks again but builds nothing;
 * CreateLevel takes its ID from the caller and replaces the active level.
 */
#include "game/core/LevelManager.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/core/Coins.h"
#include "game/core/GameData.h"

void LevelManager::BuildLevelDataIdTable()
{
  _levelDataIdTable.clear();
  auto add = [this](const engine::Ref<LevelData>& data)
  {
    if (!data)
      return;
    // emplace leaves an existing entry alone, so the first level with an ID wins. The test level
    // is added last and yields to the catalogue.
    if (!_levelDataIdTable.emplace(data->ID, data).second)
      engine::Log::Error("LevelManager: two levels have the ID " + std::to_string(data->ID) +
                         "; the later one is ignored");
  };
  for (const auto& data : allLevelDatas)
    add(data);
  add(testLevelData);
}

LevelData* LevelManager::CurrentLevelData() const
{
  // Matched before the table is read, so the test level is found even where a catalogue level
  // holds the same ID.
  if (_isTestMode && testLevelData && _testLevelId == testLevelData->ID)
    return testLevelData.Get();
  auto it = _levelDataIdTable.find(_currentLevelId);
  return it == _levelDataIdTable.end() ? nullptr : it->second.Get();
}

void LevelManager::Initialize(engine::Ref<GameData> gameData)
{
  STITCHWORKS_ASSERT(gameData, "LevelManager: initialised without game data (the game manager "
                               "passes its own); the level order does not advance");
  _gameData = gameData;
  SetCurrentLevelId();
}

void LevelManager::SetIsTestMode(bool isTestMode, int testLevelId)
{
  _isTestMode = isTestMode;
  _testLevelId = testLevelId;
}

void LevelManager::SetCurrentLevelId()
{
  if (_isTestMode)
  {
    _currentLevelId = _testLevelId;
    return;
  }
  GameData* data = _gameData.Get();
  if (!data)
    return;
  const int i = data->currentLevelIndex;
  // The old ID stays in force when the random pick hits a null entry or the catalogue is empty.
  int id = _currentLevelId;
  if (i >= 0 && i < static_cast<int>(_levelDatas.size()) && _levelDatas[static_cast<size_t>(i)])
  {
    id = _levelDatas[static_cast<size_t>(i)]->ID;
  }
  else if (!allLevelDatas.empty())
  {
    const int pick = scene().random().Range(0, static_cast<int>(allLevelDatas.size()));
    if (const auto& chosen = allLevelDatas[static_cast<size_t>(pick)])
      id = chosen->ID;
  }
  else
  {
    engine::Log::Error("LevelManager: the level catalogue is empty; no level can be chosen");
  }
  _currentLevelId = id;
  data->currentLevelId = id;
}

void LevelManager::NextLevel()
{
  GameData* data = _gameData.Get();
  if (!data)
    return;
  data->AddPlayedLevelId(_currentLevelId);
  Coins::Increment(data->playedLevelCount);
  // The index stops one past the last entry: with 5 levels it goes from 4 to 5 and stays there,
  // and SetCurrentLevelId then picks from the whole catalogue at random.
  if (data->currentLevelIndex < static_cast<int>(_levelDatas.size()))
    data->currentLevelIndex += 1;
  SetCurrentLevelId();
}

void LevelManager::ClearLevel()
{
  if (!_activeLevel)
    return;
  for (const auto& child : object().children())
    child->Destroy();
}

Level* LevelManager::CreateLevel(int levelId)
{
  auto it = _levelDataIdTable.find(levelId);
  if (it == _levelDataIdTable.end() || !it->second)
    return nullptr;
  LevelData& data = *it->second;
  if (!data.instantiate)
  {
    engine::Log::Error("LevelManager: level " + std::to_string(levelId) +
                       " has no template to instantiate");
    return nullptr;
  }
  // Comes after the checks above, so an unknown ID or a level without a recipe leaves the active
  // level standing.
  ClearLevel();
  Level* level = data.instantiate(object());
  if (!level)
    return nullptr;
  engine::Transform& t = level->transform();
  if (auto* reference = levelReferencePoint.Get();
      STITCHWORKS_ASSERT(reference, "LevelManager: no levelReferencePoint (the scene build sets "
                                    "it); the level stays where its template was"))
    t.SetPositionAndRotation(reference->transform().position(), reference->transform().rotation());
  t.SetLocalScale(engine::Vec3(1.0f));
  level->SetLevelData(&data);
  _activeLevel = level;
  return level;
}
