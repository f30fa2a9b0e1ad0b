/*
 * Pins the stored JSON form of records and the errors for text that does not fit them. The record
 * macros tie members to keys, ToJson writes them in listed order, and FromJson reads text over an
 * existing record, so members without a key keep their values. Text is checked for NUL bytes,
 * nesting depth and syntax, then each field for type and range. A failure leaves the record
 * unchanged and names the field path or the position in the text.
 */
#include "engine/storage/Json.h"

#include "engine/core/Random.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
// The game's save record, kept local so the test pins the stored form on its own.
struct SaveRecord
{
  int currentLevelId = -999;
  int playedLevelCount = 0;
  int currency = 500;
  int lastPlayedLevelIndex = 0;
  int currentFloorDataIndex = 0;
  int currentUnitStageIndex = 0;
  int playedStageCount = 0;
  int fakeUnitStageIndex = 0;
  int currentLevelIndex = 0;
  bool isFirstSetRemoteValues = false;
  std::vector<int> playedLevelIds;
  std::vector<int> hospitalFloorUpgrades;
};
// The order of this list is the order of the keys in the stored text, so moving a name here
// changes the saved form. The keys are the member names themselves.
STITCHWORKS_JSON_RECORD(SaveRecord, currentLevelId, playedLevelCount, currency,
                        lastPlayedLevelIndex, currentFloorDataIndex, currentUnitStageIndex,
                        playedStageCount, fakeUnitStageIndex, currentLevelIndex,
                        isFirstSetRemoteValues, playedLevelIds, hospitalFloorUpgrades)

constexpr const char* kFirstRunSave =
    R"({"currentLevelId":-999,"playedLevelCount":0,"currency":500,"lastPlayedLevelIndex":0,)"
    R"("currentFloorDataIndex":0,"currentUnitStageIndex":0,"playedStageCount":0,)"
    R"("fakeUnitStageIndex":0,"currentLevelIndex":0,"isFirstSetRemoteValues":false,)"
    R"("playedLevelIds":[],"hospitalFloorUpgrades":[]})";

// The gap between the values lets the test tell a stored enum value, 3, from a position in the
// list, 1.
enum class Level
{
  Quiet = 0,
  Loud = 3,
};

// An empty optional is written as null and not left out, so both keys appear in the text even for
// an empty place.
struct Place
{
  std::optional<std::string> city;
  std::optional<std::string> country;
};
// Each pair gives the member first and then its key in the text.
STITCHWORKS_JSON_RECORD_NAMED(Place, (city, "city"), (country, "country"))

struct Base
{
  std::string id = "none";
};

// Members named apart from their fields, 64-bit and floating values, nested and optional records.
struct Profile : Base
{
  std::int64_t firstTouch = 0;
  float volume = 1.0f;
  double ratio = 0.5;
  Level level = Level::Quiet;
  Place place;
  std::optional<Place> previous;
  std::vector<Place> visits;
  std::map<std::string, int> counters;
  std::vector<std::vector<int>> grid;
  std::vector<bool> flags;
  // Holds whatever JSON stands under its key, unconverted and with its own key order.
  engine::Json::Value extra;
};
// The inherited id is listed like the record's own members; the base has no record of its own.
STITCHWORKS_JSON_RECORD_NAMED(Profile, (id, "user_id"), (firstTouch, "first_touch_timestamp"),
                              (volume, "volume"), (ratio, "ratio"), (level, "log_level"),
                              (place, "geo"), (previous, "previous"), (visits, "visits"),
                              (counters, "counters"), (grid, "grid"), (flags, "flags"),
                              (extra, "extra"))
} // namespace

// Records of another namespace, one nested in the other, declared after both.
namespace sdk
{
struct Outer
{
  struct Inner
  {
    int x = 1;
  };
  Inner inner;
  std::vector<Inner> more;
};
STITCHWORKS_JSON_RECORD(Outer::Inner, x)
STITCHWORKS_JSON_RECORD(Outer, inner, more)
} // namespace sdk

using engine::Json::FromJson;
using engine::Json::ToJson;

TEST(JsonTest, FirstRunSaveRecordIsTheStoredFormByteForByte)
{
  EXPECT_EQ(ToJson(SaveRecord{}), kFirstRunSave);

  SaveRecord played;
  played.currentLevelId = 12;
  played.isFirstSetRemoteValues = true;
  played.playedLevelIds = {3, 1, 2};
  played.hospitalFloorUpgrades = {0, 1};
  const std::string text = ToJson(played);
  // The stored form is compact, with no space after colons or commas. None of this record's values
  // contains a space, so the search covers the layout alone.
  EXPECT_EQ(text.find(' '), std::string::npos);
  EXPECT_NE(text.find(R"("isFirstSetRemoteValues":true,"playedLevelIds":[3,1,2],)"
                      R"("hospitalFloorUpgrades":[0,1]})"),
            std::string::npos);

  SaveRecord back;
  ASSERT_TRUE(FromJson(text, back));
  // The record has no comparison operator, so equal text stands in for equal members.
  EXPECT_EQ(ToJson(back), text);
}

TEST(JsonTest, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored)
{
  SaveRecord record;
  std::string error;
  ASSERT_TRUE(FromJson(R"({"currency":42,"somethingNew":{"deep":[1,2]},"playedLevelIds":[7]})",
                       record, &error))
      << error;
  EXPECT_EQ(record.currency, 42);
  EXPECT_EQ(record.currentLevelId, -999);
  EXPECT_EQ(record.playedLevelIds, std::vector<int>{7});

  SaveRecord empty;
  ASSERT_TRUE(FromJson("{}", empty));
  EXPECT_EQ(ToJson(empty), kFirstRunSave);
}

TEST(JsonTest, WrongTypesAndBadTextFailNamingTheFieldOrPosition)
{
  using namespace std::literals;
  struct Case
  {
    std::string_view text;
    const char* message;
  };
  // Byte positions count from 1: {"currency":500} is 16 bytes long, so the NUL after it is byte
  // 17. The sv suffix keeps that NUL and what follows in the text, where a plain C string would
  // end at it.
  const Case cases[] = {
      // The reader would stop at a NUL byte and take what came before for the whole text.
      {"{\"currency\":500}\0garbage"sv, "not valid JSON: a NUL byte at byte 17"},
      {"{\"currency\":5\0"sv, "not valid JSON: a NUL byte at byte 14"},
      {"\0"sv, "not valid JSON: a NUL byte at byte 1"},
      {R"({"currency":"500"})", "currency: expected an integer, found string"},
      {R"({"currency":1.5})", "currency: expected an integer, found number 1.5"},
      {R"({"currency":null})", "currency: expected an integer, found null"},
      {R"({"currency":3000000000})", "currency: 3000000000 is out of range for a 32-bit integer"},
      {R"({"isFirstSetRemoteValues":1})", "isFirstSetRemoteValues: expected true or false"},
      {R"({"playedLevelIds":{}})", "playedLevelIds: expected an array, found object"},
      {R"({"playedLevelIds":[1,2,"x"]})", "playedLevelIds[2]: expected an integer, found string"},
      {R"([1,2])", "the top-level value: expected an object, found array"},
      {"", "not valid JSON"},
      {"not json", "not valid JSON: parse error at line 1, column 2"},
      {R"({"currency":500)", "not valid JSON: parse error at line 1, column 16"},
      {R"({"currency":500} trailing)", "not valid JSON: parse error at line 1, column 20"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.text));
    SaveRecord record;
    // Neither value is the default of 500 or an empty list, so a record reset to its defaults
    // would be noticed as well as one partly overwritten.
    record.currency = 77;
    record.playedLevelIds = {9};
    std::string error;
    EXPECT_FALSE(FromJson(c.text, record, &error));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It lets the parser's own wording follow the pinned part.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    // A failed read leaves the record as it was, even the fields read before the fault.
    EXPECT_EQ(record.currency, 77);
    // In the case of [1,2,"x"] two elements are good before the third fails, and still the old
    // list must survive.
    EXPECT_EQ(record.playedLevelIds, std::vector<int>{9});
    EXPECT_FALSE(FromJson(c.text, record)); // no error text wanted
  }
}

TEST(JsonTest, NestedRecordsListsMapsAndOptionalsRoundTrip)
{
  Profile profile;
  profile.id = "a \"quoted\"\nid ✂";
  // Too large for 32 bits, so a narrowing step on the way would show.
  profile.firstTouch = 1700000000123;
  // Widened to a double this would print as 0.10000000149011612; the expected text is the float's
  // own shortest form, 0.1.
  profile.volume = 0.1f;
  profile.ratio = 1.0 / 3.0;
  profile.level = Level::Loud;
  profile.place.city = "Zürich";
  profile.visits = {Place{"Oslo", std::nullopt}, Place{}};
  // Given out of order on purpose: the map sorts its keys, so the text has a before b, while the
  // raw value in extra keeps z before a.
  profile.counters = {{"b", 2}, {"a", 1}};
  profile.grid = {{1, 2}, {}, {3}};
  profile.flags = {true, false};
  profile.extra = engine::Json::Value::parse(R"({"z":1,"a":[true,null]})");

  const std::string text = ToJson(profile);
  EXPECT_EQ(
      text,
      R"({"user_id":"a \"quoted\"\nid ✂","first_touch_timestamp":1700000000123,)"
      R"("volume":0.1,"ratio":0.3333333333333333,"log_level":3,)"
      R"("geo":{"city":"Zürich","country":null},"previous":null,)"
      R"("visits":[{"city":"Oslo","country":null},{"city":null,"country":null}],)"
      R"("counters":{"a":1,"b":2},"grid":[[1,2],[],[3]],"flags":[true,false],"extra":{"z":1,"a":[true,null]}})");

  Profile back;
  std::string error;
  ASSERT_TRUE(FromJson(text, back, &error)) << error;
  EXPECT_EQ(ToJson(back), text);
  EXPECT_EQ(back.visits.size(), 2u);
  EXPECT_EQ(back.place.city, "Zürich");
  EXPECT_EQ(back.place.country, std::nullopt);
  EXPECT_EQ(back.level, Level::Loud);
  EXPECT_EQ(back.volume, 0.1f);
  EXPECT_EQ(back.flags, (std::vector<bool>{true, false}));

  sdk::Outer outer;
  outer.more.resize(1);
  EXPECT_EQ(ToJson(outer), R"({"inner":{"x":1},"more":[{"x":1}]})");
  // The first element of the list has no x and so gets the default of 1.
  ASSERT_TRUE(FromJson(R"({"inner":{"x":5},"more":[{},{"x":2}]})", outer));
  EXPECT_EQ(ToJson(outer), R"({"inner":{"x":5},"more":[{"x":1},{"x":2}]})");
}

TEST(JsonTest, NestedFaultsNameTheirPath)
{
  struct Case
  {
    const char* text;
    const char* message;
  };
  // Paths join members with dots, list elements by index from 0 and map entries by quoted key.
  // Range faults arise at two stages: 1e300 fits the parser's double and fails only at the float
  // field, while -1e999 overflows the double, so the parser refuses it before a field is known.
  // The 64-bit case is 2^64 - 1, above the signed maximum of 2^63 - 1. Null is refused for a plain
  // record, though an optional one accepts it.
  const Case cases[] = {
      {R"({"geo":{"city":5}})", "geo.city: expected a string, found number 5"},
      {R"({"visits":[{},{"country":[]}]})", "visits[1].country: expected a string, found array"},
      {R"({"counters":{"x":true}})", R"(counters["x"]: expected an integer, found true)"},
      {R"({"grid":[[1],[2,"3"]]})", "grid[1][1]: expected an integer, found string"},
      {R"({"first_touch_timestamp":18446744073709551615})",
       "first_touch_timestamp: 18446744073709551615 is out of range for a 64-bit integer"},
      {R"({"volume":1e300})", "volume: 1e+300 is out of range for a float"},
      {R"({"volume":"loud"})", "volume: expected a number, found string"},
      {R"({"ratio":-1e999})", "not valid JSON: number overflow parsing '-1e999'"},
      {R"({"geo":null})", "geo: expected an object, found null"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    Profile profile;
    std::string error;
    EXPECT_FALSE(FromJson(c.text, profile, &error));
    EXPECT_EQ(error, c.message);
  }
}

TEST(JsonTest, ReadingKeepsWhatTheRecordHeldForMissingMembers)
{
  Profile profile;
  profile.previous = Place{"Rome", "Italy"};
  std::string error;
  // A present optional record is read into, so its own missing members keep their values.
  ASSERT_TRUE(FromJson(R"({"previous":{"city":"Milan"},"volume":2,"extra":[1]})", profile, &error))
      << error;
  ASSERT_TRUE(profile.previous.has_value());
  EXPECT_EQ(profile.previous->city, "Milan");
  EXPECT_EQ(profile.previous->country, "Italy");
  EXPECT_EQ(profile.volume, 2.0f); // integers read as floats
  EXPECT_EQ(profile.id, "none");
  EXPECT_EQ(profile.extra, engine::Json::Value::parse("[1]"));
  // Null differs from a missing key here: it empties the optional, where a missing key would keep
  // the old record.
  ASSERT_TRUE(FromJson(R"({"previous":null})", profile));
  EXPECT_EQ(profile.previous, std::nullopt);
}

TEST(JsonTest, FloatsWriteTheShortestTextThatReadsBackTheSame)
{
  struct Case
  {
    float value;
    const char* text;
  };
  // Whole numbers keep a ".0", so the text still shows a floating value. 1e-45 reads as the
  // smallest positive float and 3.4028235e38 as the largest.
  const Case cases[] = {{0.1f, "0.1"},
                        {1.0f, "1.0"},
                        {-2.5f, "-2.5"},
                        {1e-45f, "1e-45"},
                        {3.4028235e38f, "3.4028235e+38"},
                        {16777216.0f, "16777216.0"},
                        {0.3f, "0.3"}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ToJson(c.value), c.text);
  }

  // The one float whose shortest text reads back through a double as its neighbour.
  const std::uint32_t awkwardBits = 0x15AE43FD;
  float awkward;
  std::memcpy(&awkward, &awkwardBits, sizeof awkward);
  float awkwardBack = 0.0f;
  ASSERT_TRUE(FromJson(ToJson(awkward), awkwardBack));
  EXPECT_EQ(awkwardBack, awkward) << ToJson(awkward);

  // The fixed seed repeats the same values on each run, so a failure can be reproduced.
  engine::Random random(1234);
  for (int i = 0; i < 20000; ++i)
  {
    // 0x7f7fffff is the bit pattern of the largest finite float, so neither infinity nor NaN comes
    // up. Odd rounds set the sign bit to cover negative values.
    const auto bits =
        static_cast<std::uint32_t>(random.Range(0, 0x7f7fffff)) | (i % 2 ? 0x80000000u : 0u);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    float back = 0.0f;
    ASSERT_TRUE(FromJson(ToJson(value), back));
    ASSERT_EQ(back, value) << ToJson(value);
  }
  // JSON has no notation for NaN.
  EXPECT_EQ(ToJson(std::nanf("")), "null");

  // The largest floats read back; text past them reads as the largest until it would round to
  // infinity, which is out of range.
  const float max = std::numeric_limits<float>::max();
  for (const float edge : {max, -max})
  {
    float back = 0.0f;
    ASSERT_TRUE(FromJson(ToJson(edge), back)) << ToJson(edge);
    EXPECT_EQ(back, edge);
  }
  float near = 0.0f;
  // The largest float is about 3.40282347e38, and rounding to infinity starts near 3.40282357e38.
  // This text lies just below that limit and the next one, 3.4028236e38, just above.
  EXPECT_TRUE(FromJson("-3.40282356e38", near));
  EXPECT_EQ(near, -max);
  std::string error;
  EXPECT_FALSE(FromJson("3.4028236e38", near, &error));
  EXPECT_EQ(error, "the top-level value: 3.4028236e+38 is out of range for a float");
}

TEST(JsonTest, WritingBadUtf8IsReplacedOrReported)
{
  // The byte 0xff never occurs in UTF-8. The form that returns text puts U+FFFD, the bytes EF BF
  // BD, in its place; the form with an error argument fails and leaves the output as it was.
  const std::string bad = "ok\xff";
  EXPECT_EQ(ToJson(bad), "\"ok\xEF\xBF\xBD\"");
  std::string out = "untouched";
  std::string error;
  EXPECT_FALSE(ToJson(bad, out, &error));
  EXPECT_EQ(out, "untouched");
  EXPECT_NE(error.find("UTF-8"), std::string::npos) << error;
  EXPECT_TRUE(ToJson(std::string("fine"), out, &error));
  EXPECT_EQ(out, "\"fine\"");
}

TEST(JsonTest, NestingIsLimitedWithAClearErrorAndNoStackOverflow)
{
  const auto nested = [](size_t depth, char open, char close)
  { return std::string(depth, open) + std::string(depth, close); };
  // The limit itself is still allowed; one level more is refused below.
  EXPECT_TRUE(engine::Json::Parse(nested(engine::Json::kMaxDepth, '[', ']')));
  // Brackets inside strings are text, not nesting.
  EXPECT_TRUE(engine::Json::Parse("[\"" + std::string(100000, '[') + "\\\"\"]"));
  // 100,000 deep (a hostile event) is refused before anything recurses into it.
  for (const std::string& text :
       {nested(engine::Json::kMaxDepth + 1, '[', ']'), nested(100000, '[', ']'),
        "{\"a\":" + std::string(100000, '[') + "}"})
  {
    // The last text never closes its brackets, yet the depth error is expected, so depth is judged
    // ahead of syntax.
    std::string error;
    EXPECT_FALSE(engine::Json::Parse(text, &error));
    EXPECT_NE(error.find("nested deeper than 256 levels"), std::string::npos) << error;
  }
  SaveRecord record;
  std::string error;
  // Reading into a record keeps the same limit, even under a key the record knows.
  EXPECT_FALSE(
      engine::Json::FromJson("{\"playedLevelIds\":" + nested(300, '[', ']') + "}", record, &error));
  EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
}

TEST(JsonTest, ANulByteIsAnErrorForAValueAndNamesTheFile)
{
  using namespace std::literals;
  std::string error;
  // The three digits are a complete value by themselves, so only the check for NUL bytes can
  // refuse this text.
  EXPECT_FALSE(engine::Json::Parse("123\0"sv, &error).has_value());
  EXPECT_EQ(error, "not valid JSON: a NUL byte at byte 4");
  EXPECT_TRUE(engine::Json::Parse("123"sv).has_value());

  // The process id keeps test runs at the same time from sharing a file.
  const auto file = std::filesystem::temp_directory_path() /
                    ("stitchworks-json-nul-" + std::to_string(::getpid()) + ".json");
  // The unnamed stream closes at the end of this statement, so the bytes are in the file before it
  // is read.
  std::ofstream(file, std::ios::binary) << "{\"currency\":500}\0{\"currency\":9}"sv;
  SaveRecord record;
  EXPECT_FALSE(engine::Json::FromJsonFile(file, record, &error));
  // The file form puts the path ahead of the same message that the text form gives.
  EXPECT_EQ(error, file.string() + ": not valid JSON: a NUL byte at byte 17");
  std::filesystem::remove(file);
}
