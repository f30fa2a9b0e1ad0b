/*
 * Asks the social SDK to initialise and activates the app once that has worked. Init and a later
 * resume share InitCallback, which checks the outcome itself because the callback carries no
 * result.
 */
#include "vela/core/SocialInitializer.h"

#include "engine/core/Scene.h"
#include "platform/social/Social.h"
#include "vela/core/Log.h"

namespace vela
{

void SocialInitializer::Init()
{
  auto& social = scene().System<platform::Social>();
  social.SetLimitEventUsage(false);
  engine::Ref<SocialInitializer> self(this);
  social.Init(
      [self]
      {
        if (SocialInitializer* s = self.Get())
          s->InitCallback();
      });
  // Set once initialisation has been requested, not when it succeeds, so a resume can still try
  // again after a failure.
  _didInit = true;
}

void SocialInitializer::InitCallback()
{
  auto& social = scene().System<platform::Social>();
  if (social.IsInitialized())
  {
    social.ActivateApp();
    Log::Instance().Info("Social SDK initialized", "InitCallback");
  }
  else
    Log::Instance().Error("Failed to initialize the social SDK", "InitCallback");
}

void SocialInitializer::OnApplicationPause(bool paused)
{
  // Pauses need no work, and a resume before Init must not start the SDK early.
  if (paused || !_didInit)
    return;
  auto& social = scene().System<platform::Social>();
  if (social.IsInitialized())
    social.ActivateApp();
  else
  {
    engine::Ref<SocialInitializer> self(this);
    social.Init(
        [self]
        {
          if (SocialInitializer* s = self.Get())
            s->InitCallback();
        });
  }
}

} // namespace vela
