#include "vela/analytics/RetryPacer.h"

#include <algorithm>
#include <cmath>

namespace vela
{

double RetryPacer::Uniform(double low, double high)
{
  return low + (high - low) * static_cast<double>(_random.Value());
}

double RetryPacer::FirstWait()
{
  return Uniform(0.0, kInterval);
}

double RetryPacer::Ceiling() const
{
  if (_failuresInARow < kSteadyFailures)
    return kInterval * 1.5;
  // 10 s after the third failure in a row, then 20, 40, and 60 from then on.
  const int doublings = std::min(_failuresInARow - kSteadyFailures + 1, 8);
  return std::min(kMaxWait, kInterval * std::ldexp(1.0, doublings));
}

double RetryPacer::NextWait()
{
  if (_failuresInARow < kSteadyFailures)
    return Uniform(kInterval * 0.5, kInterval * 1.5);
  return Uniform(0.0, Ceiling());
}

} // namespace vela
