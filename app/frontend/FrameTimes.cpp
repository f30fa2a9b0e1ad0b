/*
 * Collects frame durations and reports them as text. Add stores each duration twice: under its
 * group for the statistics, and in one running sequence that keeps the order across groups.
 * Summarize reads the groups through Percentile, WriteSummary prints one line per group in name
 * order, and WriteFile puts the sequence after those lines.
 */
#include "app/frontend/FrameTimes.h"

#include "engine/storage/DurableFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace app
{

double Percentile(std::vector<double> values, double q)
{
  if (values.empty())
    return 0.0;
  std::sort(values.begin(), values.end());
  // Ranks count from 1: ten values at q 0.99 give ceil(9.9) = 10, so index 9, the largest.
  const double rank = std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size()));
  const size_t index = rank < 1.0 ? 0 : static_cast<size_t>(rank) - 1;
  return values[std::min(index, values.size() - 1)];
}

void FrameTimes::Add(const std::string& group, double milliseconds)
{
  _groups[group].push_back(milliseconds);
  _sequence.emplace_back(group, milliseconds);
}

FrameTimes::Summary FrameTimes::Summarize(const std::string& group) const
{
  Summary s;
  const auto it = _groups.find(group);
  if (it == _groups.end() || it->second.empty())
    return s;
  s.frames = it->second.size();
  s.median = Percentile(it->second, 0.5);
  s.p99 = Percentile(it->second, 0.99);
  s.max = *std::max_element(it->second.begin(), it->second.end());
  return s;
}

void FrameTimes::WriteSummary(std::ostream& out) const
{
  // The formatting set below sticks to the caller's stream, so it is put back at the end.
  const auto flags = out.flags();
  const auto precision = out.precision();
  out << std::fixed << std::setprecision(2);
  for (const auto& [group, values] : _groups)
  {
    const Summary s = Summarize(group);
    out << group << " frames=" << s.frames << " median=" << s.median << " p99=" << s.p99
        << " max=" << s.max << "\n";
  }
  out.flags(flags);
  out.precision(precision);
}

bool FrameTimes::WriteFile(const std::filesystem::path& path, std::string& error) const
{
  std::ostringstream text;
  WriteSummary(text);
  // WriteSummary has restored the default format, so the three decimals are set here.
  text << std::fixed << std::setprecision(3);
  for (const auto& [group, ms] : _sequence)
    text << "frame " << group << " " << ms << "\n";
  std::string problem;
  if (!engine::WriteFileDurably(path, text.str(), &problem))
  {
    error = "cannot write frame times to " + path.string() + ": " + problem;
    return false;
  }
  return true;
}

} // namespace app
