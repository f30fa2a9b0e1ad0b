#pragma once

#include <filesystem>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace app
{

// Frame durations in milliseconds, grouped by what was on screen (the game state), for the
// median and 99th-percentile figures of a window run.
class FrameTimes
{
public:
  struct Summary
  {
    size_t frames = 0;
    double median = 0.0;
    double p99 = 0.0;
    double max = 0.0;
  };

  void Add(const std::string& group, double milliseconds);
  const std::map<std::string, std::vector<double>>& groups() const { return _groups; }
  // Zeros for a group without frames.
  Summary Summarize(const std::string& group) const;

  // One line per group: "<group> frames=N median=X.XX p99=Y.YY max=Z.ZZ" (milliseconds).
  void WriteSummary(std::ostream& out) const;
  // The summary lines, then "frame <group> <ms>" for every frame in order. False with `error`
  // when the file could not be written.
  bool WriteFile(const std::filesystem::path& path, std::string& error) const;

private:
  std::map<std::string, std::vector<double>> _groups;
  std::vector<std::pair<std::string, double>> _sequence;
};

// The value at fraction q (0..1) of the sorted values, nearest rank: the smallest value with at
// least q of all values at or below it. 0 for no values.
double Percentile(std::vector<double> values, double q);

} // namespace app
