#pragma once

#include <string>

namespace content
{

// One problem in the designer content: the file (relative to the content dir), the field (a
// path such as "levelTemplate.gameplays[1].wound.position"; empty for the whole file) and what
// is wrong with it.
struct ContentError
{
  std::string file;
  std::string field;
  std::string message;

  // "levels/level_055.json: gameplayStages[0]...: message"
  std::string ToString() const;
};

} // namespace content
