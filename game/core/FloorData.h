#pragma once

#include <string>
#include <vector>

// Per hospital floor: how many levels (unit stages) fill it, and what the unit-stage widget
// shows for it. Built at start-up from the remote value "LevelCountAtFloor".
struct FloorData
{
  struct UnitStageToolData
  {
    int stageIndex = 0;
    std::string toolIcon; // image name
  };

  int stageCount = 0;
  std::string floorIcon; // image name
  std::vector<UnitStageToolData> unitStageToolData;
};
