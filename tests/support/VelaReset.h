#pragma once

// The SDK's singletons live once per process and are never recreated by the product; a test
// starts from, and leaves behind, the state a fresh process has: no scene attached, an in-memory
// store, the default log level, the device online, the wall clock, settings that send nothing.

#include "engine/storage/PreferenceStore.h"
#include "vela/core/Clock.h"
#include "vela/core/Device.h"
#include "vela/core/Log.h"
#include "vela/core/PreferenceStorage.h"
#include "vela/core/VelaRuntime.h"
#include "vela/core/VelaSettings.h"

#include <memory>

namespace testsupport
{

// Settings that send nothing anywhere: no hosts, no local host, nothing sealed.
inline vela::VelaSettings IsolatedSettings()
{
  vela::VelaSettings s;
  s.DebugMode = true;
  s.LocalHost = "";
  s.CipherKeyVariable = "";
  return s;
}

// Puts every SDK singleton back as a fresh process has it. Scene-component singletons end with
// their scene: destroy the scene first.
inline void ResetVela()
{
  vela::VelaRuntime::Detach();
  vela::PreferenceStorage::Instance().Use(std::make_shared<engine::PreferenceStore>());
  vela::Log::Instance().SetLogLevel(vela::LogLevel::Error);
  vela::Device::SetReachability(vela::NetworkReachability::ViaLocalAreaNetwork);
  vela::SetUnixTimeSource(nullptr);
  vela::VelaSettings::Use(IsolatedSettings());
}

} // namespace testsupport
