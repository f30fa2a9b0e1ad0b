/*
 * Checks how GameData travels to and from a PreferenceStore as one JSON text under the key
 * SaveData. LoadData reads the record, fills the data and writes the record back, so a first run
 * or an incomplete record leaves a full one in the store. Text it cannot read is kept under
 * SaveData.corrupt and replaced by the defaults. Records are compared byte for byte, so key order
 * and spacing are part of the stored format.
 */
#include "game/core/SaveManager.h"

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/GameData.h"

#include <gtest/gtest.h>

namespace
{
// Shared by the first-run and corrupt-record tests, which must both end with this same text in the
// store.
constexpr const char* kFirstRunRecord =
    R"({"currentLevelId":-999,"playedLevelCount":0,"currency":500,"lastPlayedLevelIndex":0,)"
    R"("currentFloorDataIndex":0,"currentUnitStageIndex":0,"playedStageCount":0,)"
    R"("fakeUnitStageIndex":0,"currentLevelIndex":0,"isFirstSetRemoteValues":false,)"
    R"("playedLevelIds":[],"hospitalFloorUpgrades":[]})";
} // namespace

TEST(SaveManagerTest, FirstRunStoresTheDefaultRecordByteForByte)
{
  engine::PreferenceStore store;
  SaveManager saves(store);
  GameData data;
  saves.LoadData(data);
  EXPECT_EQ(store.GetString("SaveData"), kFirstRunRecord);
  EXPECT_EQ(data.Currency(), 500);
  EXPECT_EQ(data.currentLevelId, -999);
  // The stored list is empty, yet the loaded one has 30 zeros: the load fills it up in the data
  // and leaves the record as it is.
  EXPECT_EQ(data.hospitalFloorUpgrades, std::vector<int>(30, 0));
  EXPECT_FALSE(store.HasKey("SaveData.corrupt"));
}

TEST(SaveManagerTest, ZeroLevelIndexResumesAtTheLastPlayedIndex)
{
  engine::PreferenceStore store;
  store.SetString("SaveData", R"({"currentLevelIndex":0,"lastPlayedLevelIndex":7,"currency":42})");
  SaveManager saves(store);
  GameData data;
  saves.LoadData(data);
  // The stored index is 0, so the 7 from lastPlayedLevelIndex takes its place in the data.
  EXPECT_EQ(data.currentLevelIndex, 7);
  EXPECT_EQ(data.Currency(), 42);
  EXPECT_EQ(data.OldCurrency(), 42);
  // Missing keys keep their defaults, and the record is written back in full.
  EXPECT_EQ(data.currentLevelId, -999);
  // currentLevelIndex is still 0 in the record: the replacement by 7 goes into the data only.
  EXPECT_EQ(store.GetString("SaveData"),
            R"({"currentLevelId":-999,"playedLevelCount":0,"currency":42,"lastPlayedLevelIndex":7,)"
            R"("currentFloorDataIndex":0,"currentUnitStageIndex":0,"playedStageCount":0,)"
            R"("fakeUnitStageIndex":0,"currentLevelIndex":0,"isFirstSetRemoteValues":false,)"
            R"("playedLevelIds":[],"hospitalFloorUpgrades":[]})");
}

TEST(SaveManagerTest, SavedProgressSurvivesALoad)
{
  engine::PreferenceStore store;
  GameData data;
  // Each call uses a new SaveManager, so values can reach the second GameData only through the
  // store.
  SaveManager(store).LoadData(data);
  data.currentLevelId = 57;
  data.playedLevelCount = 3;
  data.SetCurrency(1300, false);
  data.currentLevelIndex = 3;
  data.isFirstSetRemoteValues = true;
  data.playedLevelIds = {55, 57};
  // Index 2 exists because LoadData has filled the list up to 30 entries.
  data.hospitalFloorUpgrades[2] = 4;
  SaveManager(store).SaveData(data);

  GameData loaded;
  SaveManager(store).LoadData(loaded);
  EXPECT_EQ(loaded.currentLevelId, 57);
  EXPECT_EQ(loaded.playedLevelCount, 3);
  EXPECT_EQ(loaded.Currency(), 1300);
  EXPECT_EQ(loaded.currentLevelIndex, 3);
  EXPECT_TRUE(loaded.isFirstSetRemoteValues);
  EXPECT_EQ(loaded.playedLevelIds, (std::vector<int>{55, 57}));
  EXPECT_EQ(loaded.hospitalFloorUpgrades.size(), 30u);
  EXPECT_EQ(loaded.hospitalFloorUpgrades[2], 4);
}

// A record as the game stored it before the save record became one struct: every field set.
// It loads into every progress field and is stored again byte for byte.
TEST(SaveManagerTest, AnEarlierSaveLoadsWholeAndIsStoredAgainByteForByte)
{
  // Already 30 entries long, so filling up adds none and the text can come back unchanged. The 5
  // at the end shows that the last entry is not lost.
  const std::string upgrades = "[3,1,2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,5]";
  const std::string stored =
      R"({"currentLevelId":62,"playedLevelCount":12,"currency":2350,"lastPlayedLevelIndex":11,)"
      R"("currentFloorDataIndex":1,"currentUnitStageIndex":3,"playedStageCount":31,)"
      R"("fakeUnitStageIndex":2,"currentLevelIndex":12,"isFirstSetRemoteValues":true,)"
      R"("playedLevelIds":[55,57,60,56,61,62],"hospitalFloorUpgrades":)" +
      upgrades + "}";
  engine::PreferenceStore store;
  store.SetString("SaveData", stored);
  GameData data;
  SaveManager(store).LoadData(data);
  EXPECT_EQ(data.currentLevelId, 62);
  EXPECT_EQ(data.playedLevelCount, 12);
  EXPECT_EQ(data.Currency(), 2350);
  EXPECT_EQ(data.OldCurrency(), 2350);
  EXPECT_EQ(data.lastPlayedLevelIndex, 11);
  EXPECT_EQ(data.currentFloorDataIndex, 1);
  EXPECT_EQ(data.currentUnitStageIndex, 3);
  EXPECT_EQ(data.playedStageCount, 31);
  EXPECT_EQ(data.fakeUnitStageIndex, 2);
  EXPECT_EQ(data.currentLevelIndex, 12);
  EXPECT_TRUE(data.isFirstSetRemoteValues);
  EXPECT_EQ(data.playedLevelIds, (std::vector<int>{55, 57, 60, 56, 61, 62}));
  ASSERT_EQ(data.hospitalFloorUpgrades.size(), 30u);
  EXPECT_EQ(data.hospitalFloorUpgrades[29], 5);
  EXPECT_EQ(store.GetString("SaveData"), stored) << "written back on load";
  // Without the delete, the next comparison would pass on the text left by the load even if
  // SaveData wrote nothing.
  store.Delete("SaveData");
  SaveManager(store).SaveData(data);
  EXPECT_EQ(store.GetString("SaveData"), stored) << "stored from the loaded progress";
}

// The currency reaches the game through SetCurrency: its listeners hear the loaded balance.
TEST(SaveManagerTest, TheLoadedCurrencyIsAnnounced)
{
  engine::PreferenceStore store;
  store.SetString("SaveData", R"({"currency":42})");
  GameData data;
  std::vector<std::pair<int, int>> changes;
  // Subscribed before the load, as that is when the event is raised. The handler holds changes by
  // reference, so the list is declared first.
  auto c = data.OnCurrencyChanged.Subscribe([&](int o, int n) { changes.emplace_back(o, n); });
  SaveManager(store).LoadData(data);
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{42, 42}}));
}

struct CorruptCase
{
  const char* name;
  const char* stored;
  // Lets GoogleTest name the case in its output instead of printing the raw bytes of the struct.
  friend void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }
};

class SaveManagerCorruptTest : public ::testing::TestWithParam<CorruptCase>
{
};

TEST_P(SaveManagerCorruptTest, UnreadableRecordIsKeptAsideAndReplacedByTheDefaults)
{
  engine::PreferenceStore store;
  store.SetString("SaveData", GetParam().stored);
  // Created before the load so that it catches the message the load writes.
  engine::LogCapture log;
  GameData data;
  SaveManager(store).LoadData(data);
  EXPECT_EQ(store.GetString("SaveData"), kFirstRunRecord);
  EXPECT_EQ(store.GetString("SaveData.corrupt"), GetParam().stored);
  EXPECT_EQ(log.Count("SaveData"), 1u);
  EXPECT_EQ(data.Currency(), 500);
}

// Truncated and WrongListItem hold readable values before the fault, such as currentLevelId 5. The
// test expects the plain default record all the same, so a record is taken whole or not at all.
INSTANTIATE_TEST_SUITE_P(Texts, SaveManagerCorruptTest,
                         ::testing::Values(CorruptCase{"NotJson", "this is not json"},
                                           CorruptCase{"Truncated", R"({"currentLevelId":5,"curr)"},
                                           CorruptCase{"WrongType", R"({"currency":"lots"})"},
                                           CorruptCase{"WrongListItem",
                                                       R"({"playedLevelIds":[1,"two"]})"},
                                           CorruptCase{"NotAnObject", "[1,2,3]"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveManagerTest, AnEarlierCorruptTextIsNeverOverwritten)
{
  engine::PreferenceStore store;
  store.SetString("SaveData", "first garbage");
  GameData data;
  SaveManager(store).LoadData(data);
  store.SetString("SaveData", "second garbage");
  // This load drops the second text, since SaveData.corrupt is already taken, but still puts the
  // default record back under SaveData.
  SaveManager(store).LoadData(data);
  EXPECT_EQ(store.GetString("SaveData.corrupt"), "first garbage");
  EXPECT_EQ(store.GetString("SaveData"), kFirstRunRecord);
}

TEST(SaveManagerTest, AStoredValueOfAnotherTypeCountsAsCorrupt)
{
  engine::PreferenceStore store;
  store.SetInt("SaveData", 12);
  GameData data;
  SaveManager(store).LoadData(data);
  // The integer is kept aside as its text.
  EXPECT_EQ(store.GetString("SaveData.corrupt"), "12");
  EXPECT_EQ(store.GetString("SaveData"), kFirstRunRecord);
}
