#pragma once

#include "engine/core/Random.h"

#include <cstdint>

namespace vela
{

// When the event queue's next retry pass is due. Phones that lost the service together must not
// come back together: the first pass after the queue wakes waits a random phase of up to one
// interval, and each later wait is the interval with a jitter of +-50 % (its mean stays the
// interval). After kSteadyFailures failed passes in a row the waits back off exponentially with
// full jitter (uniform between 0 and a ceiling that doubles per failure, at most kMaxWait); a
// success returns to the interval.
class RetryPacer
{
public:
  static constexpr double kInterval = 5.0;
  static constexpr double kMaxWait = 60.0;
  static constexpr int kSteadyFailures = 3;

  explicit RetryPacer(uint64_t seed) : _random(seed) {}

  // The random phase before the first pass.
  double FirstWait();
  // The wait after a pass, from the failures in a row so far.
  double NextWait();
  void OnFailure() { ++_failuresInARow; }
  void OnSuccess() { _failuresInARow = 0; }
  int failuresInARow() const { return _failuresInARow; }
  // The largest wait NextWait may give now.
  double Ceiling() const;

private:
  double Uniform(double low, double high);

  engine::Random _random;
  int _failuresInARow = 0;
};

} // namespace vela
