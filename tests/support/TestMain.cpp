#include "engine/core/SceneSingleton.h"
#include "support/ProcessReset.h"

#include <gtest/gtest.h>
#include <vector>

namespace testsupport
{
namespace
{
std::vector<ProcessReset>& Resets()
{
  static std::vector<ProcessReset> resets;
  return resets;
}
} // namespace

bool RegisterProcessReset(ProcessReset reset)
{
  Resets().push_back(reset);
  return true;
}
} // namespace testsupport

namespace
{
// Every test starts from the state a fresh process has, whatever the test before it left: no
// scene singleton (a scene it leaked, say) and every registered layer's state reset.
class FreshProcessStateForEachTest : public ::testing::EmptyTestEventListener
{
  void OnTestStart(const ::testing::TestInfo&) override { ResetAll(); }
  void OnTestEnd(const ::testing::TestInfo&) override
  {
    ResetAll();
    engine::ClearSceneSingletons();
  }
  static void ResetAll()
  {
    for (testsupport::ProcessReset reset : testsupport::Resets())
      reset();
  }
};
} // namespace

int main(int argc, char** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessStateForEachTest);
  return RUN_ALL_TESTS();
}
