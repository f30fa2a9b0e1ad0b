#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/Level.h"

#include <map>
#include <vector>

class GameData;

// The level catalogue, the play order, the choice of the next level, test mode, and the
// instantiation of the active level (which becomes a child of this component's object).
class LevelManager : public engine::Component
{
public:
  // Designer-set. The reference point must not be a child of this object: ClearLevel destroys
  // every child.
  engine::Ref<engine::Object> levelReferencePoint;
  engine::Ref<LevelData> testLevelData;
  std::vector<engine::Ref<LevelData>> allLevelDatas;

  // Every catalogue level and the test level by ID; built at set-up.
  const std::map<int, engine::Ref<LevelData>>& LevelDataIdTable() const
  {
    return _levelDataIdTable;
  }
  Level* ActiveLevel() const { return _activeLevel.Get(); }
  // The level to play: the test level in test mode when the test ID is its ID, else the table's
  // entry for the current ID. Null when that ID names no level.
  LevelData* CurrentLevelData() const;
  int CurrentLevelId() const { return _currentLevelId; }
  bool IsTestMode() const { return _isTestMode; }
  int TestLevelId() const { return _testLevelId; }
  const std::vector<engine::Ref<LevelData>>& PlayOrder() const { return _levelDatas; }

  // Stores the game data and chooses the current level ID.
  void Initialize(engine::Ref<GameData> gameData);
  // Instantiates the level at the reference point; null (and nothing changes) when the ID is
  // not in the table.
  Level* CreateLevel(int levelId);
  // Records the finished level as played and chooses the next one.
  void NextLevel();
  void SetIsTestMode(bool isTestMode, int testLevelId);
  void SetTestLevelId(int testLevelId) { _testLevelId = testLevelId; }
  // The play order.
  void SetLevelData(std::vector<engine::Ref<LevelData>> levelData)
  {
    _levelDatas = std::move(levelData);
  }
  // Builds LevelDataIdTable from the designer fields; set-up does it, a builder that changes the
  // catalogue later calls it again.
  void BuildLevelDataIdTable();

  // Chooses the current level ID: the test ID in test mode, else the play order's entry at the
  // saved index (written to the game data, not saved). The next level created is that one.
  void SetCurrentLevelId();

protected:
  void Awake() override { BuildLevelDataIdTable(); }

private:
  void ClearLevel();

  std::map<int, engine::Ref<LevelData>> _levelDataIdTable;
  engine::Ref<Level> _activeLevel;
  bool _isTestMode = false;
  int _testLevelId = 0;
  int _currentLevelId = 0;
  engine::Ref<GameData> _gameData;
  std::vector<engine::Ref<LevelData>> _levelDatas;
};
