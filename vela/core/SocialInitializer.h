#pragma once

#include "vela/core/AutoSingletonComponent.h"

namespace vela
{

// Starts the social SDK at start-up and re-activates it whenever the application comes back from
// a pause (initialising it again if it never came up).
class SocialInitializer : public AutoSingletonComponent<SocialInitializer>
{
public:
  void Init();
  // From the application's pause (true) and resume (false).
  void OnApplicationPause(bool paused);
  bool DidInit() const { return _didInit; }

private:
  void InitCallback();

  bool _didInit = false;
};

} // namespace vela
