/*
 * Runs the three static parsers of GameManager over tables of strings, both the built-in remote
 * values and damaged ones. Each table row holds the text, the expected result and the number of
 * log lines, and a LogCapture in the test body collects what the parser reports. Bad input is
 * expected to be logged and replaced or dropped part by part, so one faulty entry does not cost
 * the rest.
 */
#include "engine/core/Log.h"
#include "game/flow/GameManager.h"
#include "game/monetisation/RemoteValuesController.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using IntLists = std::vector<std::vector<int>>;

struct PriceAndOrderCase
{
  const char* name;
  std::string text;
  IntLists order;
  IntLists prices;
  size_t logLines;
  // Makes the test framework print the case by its name in failure messages, not as raw bytes.
  friend void PrintTo(const PriceAndOrderCase& c, std::ostream* os) { *os << c.name; }
};

class PriceAndOrderListTest : public ::testing::TestWithParam<PriceAndOrderCase>
{
};

TEST_P(PriceAndOrderListTest, Parses)
{
  const auto& c = GetParam();
  engine::LogCapture log;
  // The outputs start with a value that no case expects, so a parser that appended to old contents
  // or left them alone would fail.
  IntLists order{{99}};
  IntLists prices{{99}};
  GameManager::ParseHospitalFloorUpgradePriceAndOrderList(c.text, order, prices);
  EXPECT_EQ(order, c.order);
  EXPECT_EQ(prices, c.prices);
  EXPECT_EQ(log.Lines().size(), c.logLines);
  // Every line must name the setting, so a reader of the log can tell which value is faulty.
  for (const auto& line : log.Lines())
    EXPECT_NE(line.find("HospitalFloorUpgradePriceAndOrderList"), std::string::npos) << line;
}

// Commas part the groups and underscores the items; an item is a number from 1 up to the group's
// size, a point and a price. In "2.0 _ 1.10 _ 3.+20" the numbers become the zero-based 1, 0, 2,
// and the 0 of the first item adds no price. A faulty item leaves 0 in the order, adds no price
// and logs one line. An empty group counts as one faulty item.
INSTANTIATE_TEST_SUITE_P(
    Strings, PriceAndOrderListTest,
    ::testing::Values(
        PriceAndOrderCase{
            "BuiltIn",
            RemoteValuesController::HospitalFloorUpgradePriceAndOrderList,
            {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6}},
            {{100, -1, 200, -1, 300, -1, 400, -1, 500},
             {150, -1, 250, -1, 350, -1, 450, -1, 550},
             {200, -1, 300, -1, 400, -1}},
            0},
        PriceAndOrderCase{"ReorderedItems", "2.0 _ 1.10 _ 3.+20", {{1, 0, 2}}, {{10, 20}}, 0},
        PriceAndOrderCase{"ItemWithoutPoint", "1.0 _ 2100 _ 3.30", {{0, 0, 2}}, {{30}}, 1},
        PriceAndOrderCase{"NumberOutsideGroup", "1.0 _ 4.50 _ 0.7", {{0, 0, 0}}, {{}}, 2},
        PriceAndOrderCase{"NotANumber", "1.0 _ two.5 _ 3.x", {{0, 0, 0}}, {{}}, 2},
        PriceAndOrderCase{"ThreeParts", "1.0 _ 2.1.5", {{0, 0}}, {{}}, 1},
        PriceAndOrderCase{"Overflow", "1.0 _ 2.99999999999", {{0, 0}}, {{}}, 1},
        PriceAndOrderCase{"EmptyGroup", "1.0 _ 2.5 , ", {{0, 1}, {0}}, {{5}, {}}, 1},
        PriceAndOrderCase{"Empty", "", {{0}}, {{}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// An unreadable count is an empty optional, not a gap, so the counts after it keep their floor
// index.
struct LevelCountCase
{
  const char* name;
  std::string text;
  std::vector<std::optional<int>> counts;
  size_t logLines;
  friend void PrintTo(const LevelCountCase& c, std::ostream* os) { *os << c.name; }
};

class LevelCountAtFloorTest : public ::testing::TestWithParam<LevelCountCase>
{
};

TEST_P(LevelCountAtFloorTest, Parses)
{
  engine::LogCapture log;
  EXPECT_EQ(GameManager::ParseLevelCountAtFloor(GetParam().text), GetParam().counts);
  EXPECT_EQ(log.Count("LevelCountAtFloor"), GetParam().logLines);
}

// Only the point separates, so "9,5.3" has the parts "9,5" and "3", and the first is no whole
// number. Spaces around a part are allowed; a negative count is refused like a word.
INSTANTIATE_TEST_SUITE_P(
    Strings, LevelCountAtFloorTest,
    ::testing::Values(LevelCountCase{"BuiltIn", "9.11.10", {9, 11, 10}, 0},
                      LevelCountCase{"Padded", "  9 . 11 ", {9, 11}, 0},
                      LevelCountCase{"Word", "9.many.10", {9, std::nullopt, 10}, 1},
                      LevelCountCase{"Negative", "9.-2", {9, std::nullopt}, 1},
                      LevelCountCase{"Fraction", "9,5.3", {std::nullopt, 3}, 1},
                      LevelCountCase{"EmptyPart", "9..3", {9, std::nullopt, 3}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the floor counts, faulty parts are dropped here, so later IDs move forward. Order and
// repeats are kept.
struct LevelListCase
{
  const char* name;
  std::string text;
  std::vector<int> ids;
  size_t logLines;
  friend void PrintTo(const LevelListCase& c, std::ostream* os) { *os << c.name; }
};

class LevelListParseTest : public ::testing::TestWithParam<LevelListCase>
{
};

TEST_P(LevelListParseTest, Parses)
{
  engine::LogCapture log;
  EXPECT_EQ(GameManager::ParseLevelList(GetParam().text), GetParam().ids);
  EXPECT_EQ(log.Count("LevelList"), GetParam().logLines);
}

// "1.x.3.4a." has five parts, as the point at the end leaves an empty one. x, 4a and the empty
// part each log a line, and 4a is not read as 4. An empty text logs one line too.
INSTANTIATE_TEST_SUITE_P(Strings, LevelListParseTest,
                         ::testing::Values(LevelListCase{"Repeats", "55.57.55", {55, 57, 55}, 0},
                                           LevelListCase{"Trimmed", " 1.2.3 ", {1, 2, 3}, 0},
                                           LevelListCase{"BadParts", "1.x.3.4a.", {1, 3}, 3},
                                           LevelListCase{"Empty", "", {}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every part of the built-in play order is a level ID: none is dropped, none is logged.
TEST(LevelListParseTest, TheBuiltInPlayOrderParsesWhole)
{
  engine::LogCapture log;
  const std::vector<int> ids = GameManager::ParseLevelList(RemoteValuesController::LevelList);
  EXPECT_EQ(log.Count("LevelList"), 0u);
  std::string joined;
  // Joining the IDs again and comparing with the source text finds a lost, changed or reordered
  // part without a second copy of the list in the test.
  for (int id : ids)
    joined += (joined.empty() ? "" : ".") + std::to_string(id);
  EXPECT_EQ(joined, RemoteValuesController::LevelList);
}
