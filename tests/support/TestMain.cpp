#include "engine/core/SceneSingleton.h"

#include <gtest/gtest.h>

namespace
{
// Every test starts with no scene singleton left by the one before (a scene it leaked, say).
class ClearSingletonsAfterEachTest : public ::testing::EmptyTestEventListener
{
  void OnTestEnd(const ::testing::TestInfo&) override { engine::ClearSceneSingletons(); }
};
} // namespace

int main(int argc, char** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ClearSingletonsAfterEachTest);
  return RUN_ALL_TESTS();
}
