/*
 * Answers device queries from the simulation settings and passes addresses on to the application.
 * Advertising id requests wait in a list that OnInput counts down once per frame, while pause
 * changes are announced immediately.
 */
#include "platform/device/NativeDevice.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <string_view>

namespace platform
{

std::filesystem::path NativeDevice::PersistentDataPath() const
{
  const std::filesystem::path& dir = _scene.application().dataDir();
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
  return ec ? dir : absolute.lexically_normal();
}

bool NativeDevice::RequestAdvertisingIdentifierAsync(AdvertisingIdCallback callback)
{
  if (_sim.refuseAdvertisingId)
    return false;
  // At least one frame must pass, so the callback never runs inside the request itself. With a
  // setting of 2, it runs in the second OnInput after the request.
  _pending.push_back(Pending{std::max(1, _sim.advertisingIdFrames), std::move(callback)});
  return true;
}

bool NativeDevice::IsPackageInstalled(const std::string& package) const
{
  return std::find(_sim.installedPackages.begin(), _sim.installedPackages.end(), package) !=
         _sim.installedPackages.end();
}

namespace
{
constexpr std::string_view kMarketDetails = "market://details?id=";
constexpr std::string_view kStoreWebPage = "https://play.google.com/store/apps/details?id=";
} // namespace

void NativeDevice::OpenURL(const std::string& url)
{
  // Recorded before any rewriting, so openedUrls keeps the market form even when the desktop
  // receives the web page.
  _opened.push_back(url);
  engine::Log::Info("Opening URL: " + url);
  // A phone hands "market://" to its store app; the desktop has the store's web page instead.
  if (url.starts_with(kMarketDetails))
    _scene.application().OpenURL(std::string(kStoreWebPage) + url.substr(kMarketDetails.size()));
  else
    _scene.application().OpenURL(url);
}

void NativeDevice::OpenStorePage(const std::string& bundleId)
{
  OpenURL(std::string(kStoreWebPage) + bundleId);
}

void NativeDevice::SetApplicationPaused(bool paused)
{
  if (paused == _paused)
    return;
  // Updated before the event, so a handler that asks IsApplicationPaused gets the new state.
  _paused = paused;
  OnApplicationPause.Invoke(paused);
}

void NativeDevice::OnInput()
{
  // Answers due this frame run after the list is updated, so a callback may ask again.
  std::vector<AdvertisingIdCallback> due;
  for (auto it = _pending.begin(); it != _pending.end();)
  {
    if (--it->framesLeft <= 0)
    {
      // The callback is moved out before its entry is erased. The erase already yields the next
      // entry, so the iterator advances only in the other branch.
      due.push_back(std::move(it->callback));
      it = _pending.erase(it);
    }
    else
      ++it;
  }
  for (auto& callback : due)
  {
    // The id and tracking state are read when the answer is delivered, so settings changed since
    // the request show up in it.
    const bool tracking = !_sim.limitedTracking;
    if (callback)
      callback(_sim.advertisingId, tracking, "");
  }
}

} // namespace platform
