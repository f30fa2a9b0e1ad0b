#pragma once

// A scene the SDK runs in. The shared test main resets the SDK (VelaReset.h) around each test.

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/PreferenceStore.h"
#include "support/ServicesProcess.h"
#include "vela/core/Clock.h"
#include "vela/core/Crpyto.h"
#include "vela/core/Device.h"
#include "vela/core/Log.h"
#include "vela/core/PreferenceStorage.h"
#include "vela/core/VelaRuntime.h"
#include "vela/core/VelaSettings.h"
#include "vela/http/RequestRunner.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport
{

// SDK settings that send every request type to the stand-in: sealed (production mode) or plain
// JSON (development mode, local ports).
inline vela::VelaSettings SettingsFor(const ServicesProcess::Ports& ports, bool sealed,
                                      const std::string& key)
{
  vela::VelaSettings s;
  s.DebugMode = false;
  s.DevelopmentMode = !sealed;
  s.OrvoGameId = "test-game";
  vela::ServiceHosts hosts;
  hosts.Consent = ServicesProcess::Base(ports.consent);
  hosts.GameConfig = ServicesProcess::Base(ports.config);
  hosts.Identity = ServicesProcess::Base(ports.config);
  hosts.CrossPromo = ServicesProcess::Base(ports.crossPromo);
  hosts.Analytics = ServicesProcess::Base(ports.analytics);
  s.ProductionHosts = hosts;
  s.DebugHosts = hosts;
  s.LocalPorts.Consent = ports.consent;
  s.LocalPorts.GameConfig = ports.config;
  s.LocalPorts.CrossPromo = ports.crossPromo;
  s.CipherKeyVariable = ""; // the test's own key, never the environment's
  s.CipherKey = key;
  return s;
}

class VelaFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    _scene = std::make_unique<engine::Scene>();
    vela::VelaRuntime::Attach(*_scene);
    vela::Log::Instance().SetLogLevel(vela::LogLevel::Debug);
  }

  void TearDown() override
  {
    _scene.reset(); // singletons and their routines go with it
  }

  engine::Scene& scene() { return *_scene; }
  // Replaces the scene (a "restart" of the application within one test).
  void NewScene()
  {
    _scene.reset();
    _scene = std::make_unique<engine::Scene>();
    vela::VelaRuntime::Attach(*_scene);
  }

  // Steps frames until `done` holds or `maxFrames` have run; between frames, waits up to `waitMs`
  // for network activity when requests are in flight. True when `done` held.
  bool PumpUntil(const std::function<bool()>& done, int maxFrames = 3000, int waitMs = 20)
  {
    for (int i = 0; i < maxFrames; ++i)
    {
      if (done())
        return true;
      _scene->Step();
      if (auto* runner = vela::RequestRunner::Registered())
        runner->WaitForActivity(waitMs);
    }
    return done();
  }
  // Steps `frames` frames, serving the network between them.
  void Pump(int frames, int waitMs = 5)
  {
    for (int i = 0; i < frames; ++i)
    {
      _scene->Step();
      if (auto* runner = vela::RequestRunner::Registered())
        runner->WaitForActivity(waitMs);
    }
  }

private:
  std::unique_ptr<engine::Scene> _scene;
};

} // namespace testsupport
