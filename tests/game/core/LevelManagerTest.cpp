/*
 * Checks which level the LevelManager picks and how it puts that level into the scene. SetUp
 * builds a catalogue of ids 1 to 4 plus test level 1000 through the fixture. A test then sets the
 * order with Order, prepares the saved progress and calls Initialize, which makes the choice from
 * it.
 */
#include "SpineFixture.h"
#include "engine/core/Log.h"

using namespace spine_test;

namespace
{
class LevelManagerTest : public SpineFixture
{
protected:
  void SetUp() override
  {
    for (int id : {1, 2, 3, 4})
      AddLevel(id, {{"StageA"}});
    SetTestLevel(1000, {{"StageB"}});
    Build();
    scene->AwakePending();
  }
  // Ids may repeat, which puts the same LevelData into the order more than once.
  void Order(std::vector<int> ids)
  {
    std::vector<engine::Ref<LevelData>> order;
    for (int id : ids)
      order.push_back(levels->LevelDataIdTable().at(id));
    levels->SetLevelData(order);
  }
};
} // namespace

TEST_F(LevelManagerTest, PlaysTheOrderWithRepeatsThenStopsTheIndexAtItsLength)
{
  Order({3, 1, 3});
  levels->Initialize(data);
  std::vector<int> played{levels->CurrentLevelId()};
  for (int i = 0; i < 3; ++i)
  {
    levels->NextLevel();
    played.push_back(levels->CurrentLevelId());
  }
  // Only the first three are compared: the third NextLevel moves the index to 3, past the last
  // entry of the order, so played[3] is a random catalogue level.
  EXPECT_EQ((std::vector<int>{played[0], played[1], played[2]}), (std::vector<int>{3, 1, 3}));
  EXPECT_EQ(data->currentLevelIndex, 3);
  EXPECT_EQ(data->playedLevelCount, 3);
  EXPECT_EQ(data->playedLevelIds, (std::vector<int>{3, 1}));
  EXPECT_EQ(data->currentLevelId, played.back());
}

TEST_F(LevelManagerTest, PastTheOrderEveryChoiceIsARandomCatalogueLevel)
{
  Order({2});
  // Index 1 equals the length of the one-entry order, so nothing is left to play from it.
  data->currentLevelIndex = 1;
  std::set<int> seen;
  for (int i = 0; i < 40; ++i)
  {
    levels->Initialize(data);
    seen.insert(levels->CurrentLevelId());
    EXPECT_EQ(data->currentLevelIndex, 1);
  }
  // With even odds, the chance that 40 draws miss one of the four levels is about 4 * 0.75^40, or
  // 0.00004.
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4})) << "the test level is never drawn";
}

TEST_F(LevelManagerTest, AResumedIndexInsideALongerOrderResumesThere)
{
  Order({4, 3, 2, 1});
  data->currentLevelIndex = 2;
  levels->Initialize(data);
  EXPECT_EQ(levels->CurrentLevelId(), 2);
}

TEST_F(LevelManagerTest, TestModePlaysTheTestLevelAndLeavesTheSavedIdAlone)
{
  Order({1, 2});
  data->currentLevelId = -999;
  levels->SetIsTestMode(true, 1000);
  levels->Initialize(data);
  EXPECT_EQ(levels->CurrentLevelData(), levels->testLevelData.Get());
  EXPECT_EQ(data->currentLevelId, -999);

  levels->SetIsTestMode(true, 3);
  levels->Initialize(data);
  ASSERT_NE(levels->CurrentLevelData(), nullptr);
  EXPECT_EQ(levels->CurrentLevelData()->ID, 3) << "another test ID plays that catalogue level";
}

TEST_F(LevelManagerTest, CreateLevelPlacesTheLevelAndReplacesThePreviousOne)
{
  referencePoint->transform().SetEulerAngles({0, 90, 0});
  Level* first = levels->CreateLevel(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(levels->ActiveLevel(), first);
  EXPECT_EQ(first->GetLevelData()->ID, 1);
  EXPECT_EQ(&first->object().parent()->transform(), &levels->transform());
  EXPECT_NEAR(first->transform().position().z, 5.0f, 1e-5f);
  EXPECT_NEAR(first->transform().eulerAngles().y, 90.0f, 1e-3f);

  // A Ref turns false once its level is destroyed, whereas the raw pointer first would dangle and
  // could not be tested.
  engine::Ref<Level> firstRef = first;
  Level* second = levels->CreateLevel(2);
  scene->Step();
  EXPECT_FALSE(firstRef) << "the previous level goes at the end of the frame";
  EXPECT_EQ(levels->ActiveLevel(), second);
  EXPECT_EQ(levels->object().childCount(), 1u);
}

TEST_F(LevelManagerTest, CreateLevelWithAnUnknownIdChangesNothing)
{
  Level* first = levels->CreateLevel(1);
  EXPECT_EQ(levels->CreateLevel(77), nullptr);
  EXPECT_EQ(levels->ActiveLevel(), first);
}
