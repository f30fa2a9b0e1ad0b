// The shipped levels that clean, each played headless by autoplay from a save set to its place
// in the play order, as a player would come to it: every stage the level names starts and
// finishes from the bots' touches.

#include "engine/core/Log.h"
#include "support/CommandFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
struct CleaningLevel
{
  int id;
  int playOrderIndex; // of the built-in level list
  std::vector<std::string> stages;
  friend void PrintTo(const CleaningLevel& l, std::ostream* os) { *os << "level " << l.id; }
};

class CleaningLevelsAutoplayTest : public CommandFixture,
                                   public ::testing::WithParamInterface<CleaningLevel>
{
protected:
  engine::LogCapture log;
};

TEST_P(CleaningLevelsAutoplayTest, AutoplayPlaysEveryStageOfTheLevel)
{
  const CleaningLevel& level = GetParam();
  ASSERT_EQ(Run({"prefs", "set", "SaveData",
                 "{\"currentLevelIndex\":" + std::to_string(level.playOrderIndex) + "}"}),
            0)
      << err.str();
  ASSERT_EQ(Run({"autoplay", "--levels", "1"}), 0) << err.str() << out.str();
  const std::string lines = out.str();
  EXPECT_NE(lines.find("level 1 (id " + std::to_string(level.id) + "): finished"),
            std::string::npos)
      << lines;
  size_t from = 0;
  for (const std::string& stage : level.stages)
  {
    const size_t at = lines.find("stage " + stage + " finished", from);
    EXPECT_NE(at, std::string::npos) << stage << " after the stages before it\n" << lines;
    from = at == std::string::npos ? from : at;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, CleaningLevelsAutoplayTest,
    ::testing::Values(CleaningLevel{3, 17, {"CleanUpGameplayStage", "SewWoundGameplayStage"}},
                      CleaningLevel{11, 25, {"CleanUpGameplayStage", "SewWoundGameplayStage"}},
                      CleaningLevel{19, 33, {"CleanUpGameplayStage", "SewWoundGameplayStage"}}),
    [](const auto& info) { return "Level" + std::to_string(info.param.id); });
} // namespace
