/*
 * Checks the frame time statistics from the bottom up: the percentile function, the per-group
 * summaries built on it, and the text written to a stream or file. Expected values are exact, so a
 * change of rank rule, group order or number format shows here.
 */
#include "app/frontend/FrameTimes.h"

#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace
{

TEST(FrameTimesTest, PercentileIsTheNearestRank)
{
  const std::vector<double> hundred = []
  {
    // Filled from 100 down to 1, so a percentile that relied on sorted input would fail.
    std::vector<double> v;
    for (int i = 100; i >= 1; --i)
      v.push_back(i);
    return v;
  }();
  struct Case
  {
    std::vector<double> values;
    double q;
    double expected;
  };
  // The rank is q times the count, rounded up and kept within 1 and the count. Four values at 0.5
  // give rank 2, so 2.0 and not an average of 2.5; ten at 0.99 give 9.9, so rank 10. A q of 0 or 7
  // lands on the first or last value, and no values give 0.
  const Case cases[] = {
      {{}, 0.5, 0.0},
      {{7.0}, 0.99, 7.0},
      {{3.0, 1.0, 2.0}, 0.5, 2.0},
      {{4.0, 1.0, 3.0, 2.0}, 0.5, 2.0},
      {hundred, 0.5, 50.0},
      {hundred, 0.99, 99.0},
      {hundred, 1.0, 100.0},
      {hundred, 0.0, 1.0},
      {hundred, 7.0, 100.0},
      {{5.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}, 0.99, 5.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(app::Percentile(c.values, c.q), c.expected)
        << c.values.size() << " values at " << c.q;
}

TEST(FrameTimesTest, SummarisesEachGroupApart)
{
  app::FrameTimes times;
  for (int i = 1; i <= 100; ++i)
    times.Add("Menu", i);
  times.Add("Gameplay", 30.0);
  times.Add("Gameplay", 10.0);

  const auto menu = times.Summarize("Menu");
  EXPECT_EQ(menu.frames, 100u);
  EXPECT_DOUBLE_EQ(menu.median, 50.0);
  EXPECT_DOUBLE_EQ(menu.p99, 99.0);
  EXPECT_DOUBLE_EQ(menu.max, 100.0);
  const auto gameplay = times.Summarize("Gameplay");
  EXPECT_EQ(gameplay.frames, 2u);
  // Sorted, the two are 10 and 30, and rank 1 is the median.
  EXPECT_DOUBLE_EQ(gameplay.median, 10.0);
  EXPECT_DOUBLE_EQ(gameplay.max, 30.0);
  // A group without frames yields an empty summary, not a failure.
  EXPECT_EQ(times.Summarize("Finish").frames, 0u);

  std::ostringstream out;
  times.WriteSummary(out);
  // Groups come out by name, though Menu was added first.
  EXPECT_EQ(out.str(), "Gameplay frames=2 median=10.00 p99=30.00 max=30.00\n"
                       "Menu frames=100 median=50.00 p99=99.00 max=100.00\n");
}

TEST(FrameTimesTest, FileHoldsTheSummaryThenEveryFrameInOrder)
{
  const testsupport::TempDir tempDir("stitchworks-frametimes");
  const auto& dir = tempDir.path();
  app::FrameTimes times;
  // The groups are interleaved so that the frame lines prove the order of adding, while the
  // summary gathers both Loading frames.
  times.Add("Loading", 2.5);
  times.Add("Menu", 1.25);
  times.Add("Loading", 3.0);

  std::string error;
  ASSERT_TRUE(times.WriteFile(dir / "times.txt", error)) << error;
  std::ifstream file(dir / "times.txt");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str(), "Loading frames=2 median=2.50 p99=3.00 max=3.00\n"
                        "Menu frames=1 median=1.25 p99=1.25 max=1.25\n"
                        "frame Loading 2.500\n"
                        "frame Menu 1.250\n"
                        "frame Loading 3.000\n");

  // A path under a regular file cannot be written: the error names it.
  EXPECT_FALSE(times.WriteFile(dir / "times.txt" / "nested.txt", error));
  EXPECT_NE(error.find("nested.txt"), std::string::npos) << error;
}

} // namespace
