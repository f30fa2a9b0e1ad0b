/*
 * Checks the text, severity and level filter of log lines. SeverityCapture stands in as the
 * engine's sink and collects what arrives; the table test calls each logging method once per level
 * and compares the lines with a list built from the level's flags. The logger is shared, so the
 * fixture puts its level back to Error after each test.
 */
#include "engine/core/Log.h"

#include "vela/core/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using vela::Log;
using vela::LogLevel;

namespace
{
struct Line
{
  engine::LogSeverity severity;
  std::string text;
};

// Collects lines with their channel while alive.
class SeverityCapture
{
public:
  SeverityCapture()
  {
    // The sink holds this object's address, so the capture must stay in place until its destructor
    // restores the previous sink. Nested captures must end in reverse order.
    _previous = engine::Log::SetSink(
        [this](engine::LogSeverity s, std::string_view line) {
          // Copied because the view need not stay valid after the sink returns.
          lines.push_back({s, std::string(line)});
        });
  }
  ~SeverityCapture() { engine::Log::SetSink(std::move(_previous)); }
  std::vector<Line> lines;

private:
  engine::Log::Sink _previous;
};

class LogTest : public ::testing::Test
{
protected:
  void TearDown() override { Log::Instance().SetLogLevel(LogLevel::Error); }
};
} // namespace

TEST_F(LogTest, FormatPutsTheLevelWordInBracketsBeforeVelaTagAndMessage)
{
  EXPECT_EQ(Log::Format("ShowInterstitial", "INFO", "Showing interstitial..."),
            "[INFO]Vela/ShowInterstitial: Showing interstitial...");
}

struct LevelCase
{
  LogLevel level;
  bool debug, info, warn; // Error, Exception and Editor are always written
};
// GoogleTest finds this through LevelCase's namespace and uses it to show the parameter by its
// level name; it must stay in that namespace to be found.
void PrintTo(const LevelCase& c, std::ostream* os)
{
  *os << vela::LogLevelName(c.level);
}

// Inherits LogTest's TearDown, so the level is also reset between the table's cases.
class LogLevelTable : public LogTest, public ::testing::WithParamInterface<LevelCase>
{
};

TEST_P(LogLevelTable, WritesWhatTheLevelReaches)
{
  const LevelCase c = GetParam();
  Log& log = Log::Instance();
  log.SetLogLevel(c.level, true);
  ASSERT_EQ(log.GetLogLevel(), c.level);
  // Starts after the level is set, so a line written by SetLogLevel would not be counted.
  SeverityCapture capture;
  log.Debug("d", "T");
  log.Info("i", "T");
  log.Warn("w", "T");
  log.Error("e", "T");
  log.Exception(std::runtime_error("boom"), "T");
  log.Editor("x", "T");

  // Filled in the order of the calls above, since lines are compared by position. Error expects 3
  // lines, Warning 4, Info 5 and Debug 6.
  std::vector<Line> expected;
  if (c.debug)
    expected.push_back({engine::LogSeverity::Info, "[DEBUG]Vela/T: d"});
  if (c.info)
    expected.push_back({engine::LogSeverity::Info, "[INFO]Vela/T: i"});
  if (c.warn)
    expected.push_back({engine::LogSeverity::Warning, "[WARN]Vela/T: w"});
  expected.push_back({engine::LogSeverity::Error, "[ERROR]Vela/T: e"});
  // An exception is written as its bare text, without level word or tag.
  expected.push_back({engine::LogSeverity::Error, "boom"});
  expected.push_back({engine::LogSeverity::Info, "[EDITOR]Vela/T: x"});
  // Stops the test on a mismatch, before the loop could index past the shorter list.
  ASSERT_EQ(capture.lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
  {
    EXPECT_EQ(capture.lines[i].text, expected[i].text);
    EXPECT_EQ(capture.lines[i].severity, expected[i].severity) << expected[i].text;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LogLevelTable,
                         ::testing::Values(LevelCase{LogLevel::Error, false, false, false},
                                           LevelCase{LogLevel::Warning, false, false, true},
                                           LevelCase{LogLevel::Info, false, true, true},
                                           LevelCase{LogLevel::Debug, true, true, true}));

TEST_F(LogTest, MessagesOfAnyTypeAreWrittenByTheirText)
{
  // Error lines pass at every level, so no level is set here.
  Log& log = Log::Instance();
  SeverityCapture capture;
  log.Error(true, "A");
  log.Error(42, "B");
  log.Error(0.5, "C");
  log.Error(std::string("text"), "D");
  ASSERT_EQ(capture.lines.size(), 4u);
  EXPECT_EQ(capture.lines[0].text, "[ERROR]Vela/A: True");
  EXPECT_EQ(capture.lines[1].text, "[ERROR]Vela/B: 42");
  EXPECT_EQ(capture.lines[2].text, "[ERROR]Vela/C: 0.5");
  EXPECT_EQ(capture.lines[3].text, "[ERROR]Vela/D: text");
}
