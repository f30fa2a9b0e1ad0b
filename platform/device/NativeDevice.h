#pragma once

#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/storage/Json.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform
{

// What the simulated phone reports; every member can be set from the SDK settings file (JSON
// names are the member names) or by a test.
struct DeviceSimulation
{
  // The advertising id the platform answers with.
  std::string advertisingId = "3f1c2a4e-6b7d-4e8f-9a0b-1c2d3e4f5a6b";
  bool refuseAdvertisingId = false; // the asynchronous request is refused at once
  bool limitedTracking = false;     // the answer says tracking is limited
  int advertisingIdFrames = 2;      // the answer comes this many frames after the request (>= 1)
  std::string model;                // empty: the host's
  std::string operatingSystem;      // empty: the host's
  std::string deviceId;             // empty: derived from the host
  std::string language;             // empty: from LANG
  std::string locale;               // empty: from LANG
  std::string carrier = "unknown";  // the SIM operator's name
  bool reachable = true;            // a network connection is present
  std::vector<std::string> installedPackages;
};

STITCHWORKS_JSON_RECORD(DeviceSimulation, advertisingId, refuseAdvertisingId, limitedTracking,
                        advertisingIdFrames, model, operatingSystem, deviceId, language, locale,
                        carrier, reachable, installedPackages)

// The phone's native services, simulated: scene.System<NativeDevice>(). Answers arrive on the
// main thread, in the input phase of a later frame, as the phone's would.
class NativeDevice : public engine::FrameSystem
{
public:
  // (advertising id, tracking enabled, error text).
  using AdvertisingIdCallback = std::function<void(const std::string&, bool, const std::string&)>;

  explicit NativeDevice(engine::Scene& scene) : _scene(scene) {}

  void Use(DeviceSimulation simulation) { _sim = std::move(simulation); }
  const DeviceSimulation& simulation() const { return _sim; }

  // False when the platform refuses the request (the callback is then never called); otherwise
  // the callback runs once, `advertisingIdFrames` frames later.
  bool RequestAdvertisingIdentifierAsync(AdvertisingIdCallback callback);

  bool IsReachable() const { return _sim.reachable; }
  // Switches the network off and on (the offline start).
  void SetReachable(bool reachable) { _sim.reachable = reachable; }

  bool IsPackageInstalled(const std::string& package) const;

  // Hands an address to the desktop: the window opens it with the desktop's opener; headless it
  // is only logged ("Opening URL: ..."). Every address is recorded as given; a store address
  // ("market://details?id=...") reaches the desktop as the store's web page.
  void OpenURL(const std::string& url);
  // The store page of an application.
  void OpenStorePage(const std::string& bundleId);
  const std::vector<std::string>& openedUrls() const { return _opened; }

  // Where persistent files live: the data dir, as an absolute path (as a phone's always is), so
  // a file:// address built from it plays even when the data dir was given relative.
  std::filesystem::path PersistentDataPath() const;

  // The application going to the background (true) and coming back (false): the window's focus
  // loss and regain. Raised only on a change.
  void SetApplicationPaused(bool paused);
  bool IsApplicationPaused() const { return _paused; }
  engine::Event<bool> OnApplicationPause;

  void OnInput() override;

private:
  struct Pending
  {
    int framesLeft;
    AdvertisingIdCallback callback;
  };

  engine::Scene& _scene;
  DeviceSimulation _sim;
  std::vector<Pending> _pending;
  std::vector<std::string> _opened;
  bool _paused = false;
};

} // namespace platform
