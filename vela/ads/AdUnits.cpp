/*
 * Loads and shows ads through the mediation SDK, with one object per ad unit id. A unit subscribes
 * to the events of its ad kind and filters them by id; a failed load raises _retryCount and leads
 * back to Request after a growing wait, and a successful load resets the count. When a full-screen
 * ad closes, its OnComplete runs first and the next ad is then requested if auto-fetch is on. The
 * handlers capture the unit itself, so derived destructors call Destroy to drop the subscriptions
 * while the whole object still exists.
 */
#include "vela/ads/AdUnits.h"

#include "engine/core/Scene.h"
#include "vela/analytics/VelaAnalytics.h"
#include "vela/core/Log.h"
#include "vela/core/RoutineRunner.h"
#include "vela/core/VelaRuntime.h"

#include <cmath>

namespace vela
{
namespace
{
// Without a scene this is 0, so a load time measured with no scene at both ends comes out as 0.
double UnscaledNow()
{
  const engine::Scene* scene = VelaRuntime::CurrentScene();
  return scene ? scene->time().unscaledTimeAsDouble() : 0.0;
}

// Subscribes `handler` to `event`, for this unit's id only.
engine::Connection Own(engine::Event<const platform::AdEventArgs&>& event, const std::string& id,
                       std::function<void(const platform::AdEventArgs&)> handler)
{
  // The closure keeps its own copy of the id and the handler, so the filter does not depend on the
  // caller's string.
  return event.Subscribe(
      [id, handler = std::move(handler)](const platform::AdEventArgs& args)
      {
        if (args.adUnitId == id)
          handler(args);
      });
}

// The statistics are dropped when there is no analytics object; loading and showing go on without
// it.
void Report(const std::function<void(VelaAnalytics&)>& report)
{
  if (VelaAnalytics* analytics = VelaAnalytics::Instance())
    report(*analytics);
}
} // namespace

platform::AdMediation* Mediation()
{
  engine::Scene* scene = VelaRuntime::CurrentScene();
  return scene ? &scene->System<platform::AdMediation>() : nullptr;
}

AdBase::AdBase(std::string adUnit, bool autoFetch, std::string logPrefix)
    : _autoFetch(autoFetch), _adUnit(std::move(adUnit)), _logPrefix(std::move(logPrefix))
{
}

// Virtual calls no longer reach the derived class here, so this ends just the waiting retry, which
// would otherwise call Request on a dead unit. The rest of the clean-up is why each derived
// destructor calls Destroy itself.
AdBase::~AdBase()
{
  ResetBackoff();
}

// The wait grows slowly and has no upper limit: 0 retries give ln 1 = 0 s, 1 gives about 0.69 s, 3
// about 1.39 s and 10 about 2.40 s.
float AdBase::BackoffSeconds(int32_t retries)
{
  return std::log(static_cast<float>(retries) + 1.0f);
}

void AdBase::LogDebug(const std::string& message, const char* tag) const
{
  Log::Instance().Debug(_logPrefix + _adUnit + " - " + message, tag);
}

double AdBase::SinceRequest() const
{
  return UnscaledNow() - _requestTime;
}

void AdBase::MarkRequested()
{
  _requestTime = UnscaledNow();
}

void AdBase::StartBackoff()
{
  if (RoutineRunner* runner = RoutineRunner::Instance())
  {
    // Ends a wait that is already running, so a unit never has two retries pending. The new delay
    // is fixed from the present _retryCount, which callers must therefore raise beforehand.
    runner->End(_runner);
    _runner = runner->Begin(Backoff(BackoffSeconds(_retryCount)));
  }
  else
    Request(); // no scene to wait in (nothing runs): ask at once
}

engine::Routine AdBase::Backoff(float delay)
{
  // A delay of 0 skips the wait, so the routine goes on to Request without suspending.
  if (delay > 0.0f)
  {
    Log::Instance().Debug("Backing off for " + Log::ToText(delay) + "s: " + _adUnit, "Backoff");
    co_await engine::WaitForSeconds{delay};
  }
  Log::Instance().Debug("Requesting ad " + _adUnit + " after " + Log::ToText(delay) + "s",
                        "Backoff");
  Request();
}

void AdBase::ResetBackoff()
{
  // Uses Registered, not Instance, because this also runs from destructors, where a new runner
  // should not be created just to end nothing.
  if (RoutineRunner* runner = RoutineRunner::Registered())
    runner->End(_runner);
  // The handle is cleared so that a later reset or restart does not act on a finished routine.
  _runner = {};
  _retryCount = 0;
}

void AdBase::Destroy()
{
  if (_destroyed)
    return;
  // Set before the clean-up, so a repeated call, such as the destructor's after an explicit
  // Destroy, returns at once. The Complete methods also read it to avoid requesting another ad.
  _destroyed = true;
  ResetBackoff();
  LogDebug("Destroy", "Destroy");
  _connections.Clear();
}

void AdBase::ListenForLoads(platform::AdMediation& mediation, platform::AdKind kind,
                            AdUnitType type, const char* loadedText)
{
  auto& e = mediation.Events(kind);
  _connections += Own(e.Loaded, _adUnit,
                      [this, type, loadedText](const platform::AdEventArgs&)
                      {
                        const double seconds = SinceRequest();
                        LogDebug(loadedText + Log::ToText(seconds), "OnAdLoaded");
                        Report([&](VelaAnalytics& a) { a.LogAdStatistics(type, seconds); });
                        // The retry count and flags are updated before OnAdLoaded runs, so the
                        // callback sees IsLoaded() as true and can show the ad straight away.
                        ResetBackoff();
                        _isLoaded = true;
                        SetFetching(false);
                        if (OnAdLoaded)
                          OnAdLoaded();
                      });
  _connections += Own(e.LoadFailed, _adUnit,
                      [this](const platform::AdEventArgs& a)
                      {
                        LogDebug("Failed to load: " + a.error, "OnAdFailed");
                        // Counted before the back-off starts: the first failure waits ln 2, about
                        // 0.69 s, instead of 0.
                        ++_retryCount;
                        // Must come before StartBackoff, because RewardedAd::Request returns early
                        // while IsFetching is set and the retry would be lost.
                        SetFetching(false);
                        StartBackoff();
                        if (OnAdFailed)
                          OnAdFailed();
                      });
  // An expired ad no longer counts as loaded, or a rewarded Request would keep waiting on it.
  _connections += Own(e.Expired, _adUnit,
                      [this](const platform::AdEventArgs&)
                      {
                        LogDebug("Expired", "OnAdExpired");
                        _isLoaded = false;
                        // Asks again at once, without the back-off and whether or not auto-fetch
                        // is on.
                        Request();
                      });
}

// ---------------------------------------------------------------------------------------------

InterstitialAd::InterstitialAd(std::string adUnit, bool autoFetch)
    : AdBase(std::move(adUnit), autoFetch, "InterstitialAd - AdUnit: ")
{
  Log::Instance().Debug("Creating interstitial ad for " + _adUnit, ".ctor");
  if (platform::AdMediation* mediation = Mediation())
  {
    ListenForLoads(*mediation, platform::AdKind::Interstitial, AdUnitType::Interstitial,
                   "Interstitial loaded in ");
    auto& e = mediation->Events(platform::AdKind::Interstitial);
    _connections +=
        Own(e.Displayed, _adUnit, [this](const platform::AdEventArgs&) { _displayed = true; });
    // A failure to display ends like a close, so a caller waiting on OnComplete is released.
    // _displayed is cleared first, so WasDisplayed() tells the two cases apart inside that
    // callback.
    _connections += Own(e.DisplayFailed, _adUnit,
                        [this](const platform::AdEventArgs& a)
                        {
                          LogDebug("Failed to display: " + a.error, "OnAdDisplayFailed");
                          _displayed = false;
                          Complete();
                        });
    _connections += Own(e.Hidden, _adUnit, [this](const platform::AdEventArgs&) { Complete(); });
    _connections += Own(e.Clicked, _adUnit,
                        [this](const platform::AdEventArgs&)
                        {
                          Report([](VelaAnalytics& a) { a.LogGenericEvent("inter_click"); });
                          if (OnAdClicked)
                            OnAdClicked();
                        });
  }
  // Started here and not in the AdBase constructor, where Request is still pure virtual. With no
  // failures yet the delay is 0.
  if (_autoFetch)
    StartBackoff();
}

InterstitialAd::~InterstitialAd()
{
  Destroy();
}

// Unlike the rewarded unit's Request, this has no guard: a call while an ad is loaded gives that
// ad up and sends another load. The time is marked before Load, so an answer that arrives during
// the call is still measured from this request.
void InterstitialAd::Request()
{
  _isLoaded = false;
  MarkRequested();
  if (platform::AdMediation* mediation = Mediation())
    mediation->Load(platform::AdKind::Interstitial, _adUnit);
  Report([](VelaAnalytics& a) { a.LogAdRequest(AdUnitType::Interstitial); });
}

void InterstitialAd::Show()
{
  LogDebug("Show", "Show");
  // The ad on screen is spent: a second request while it shows finds nothing loaded.
  _isLoaded = false;
  // Cleared before the call so that WasDisplayed() speaks of this Show and not an earlier one.
  // There is no check for a loaded ad here; callers test IsLoaded() first.
  _displayed = false;
  if (OnShowing)
    OnShowing();
  if (platform::AdMediation* mediation = Mediation())
    mediation->Show(platform::AdKind::Interstitial, _adUnit);
}

void InterstitialAd::Complete()
{
  _isLoaded = false;
  // Moved out before the call, so the callback can set a new OnComplete for the next ad without it
  // being wiped afterwards. The explicit nullptr is needed because a moved-from std::function has
  // an unspecified state.
  if (auto done = std::move(OnComplete))
  {
    OnComplete = nullptr;
    done();
  }
  // The callback may have destroyed the unit through Destroy; then no further ad is requested.
  if (_destroyed)
    return;
  // The next request starts with a count of 0 and so without a wait, whatever failures came
  // before.
  ResetBackoff();
  if (_autoFetch)
    StartBackoff();
}

// ---------------------------------------------------------------------------------------------

RewardedAd::RewardedAd(std::string adUnit, bool autoFetch)
    : AdBase(std::move(adUnit), autoFetch, "OrvoRewardedAd - AdUnit: ")
{
  Log::Instance().Debug("Creating rewarded ad for " + _adUnit, ".ctor");
  if (platform::AdMediation* mediation = Mediation())
  {
    ListenForLoads(*mediation, platform::AdKind::Rewarded, AdUnitType::Rewarded,
                   "Rewarded Ad loaded in ");
    auto& e = mediation->Events(platform::AdKind::Rewarded);
    // Reward and close can both arrive for one showing. The first takes OnComplete with it: a
    // reward followed by a close reports true once, and the later false finds no callback. A close
    // without a reward reports false.
    _connections +=
        Own(e.RewardReceived, _adUnit, [this](const platform::AdEventArgs&) { Complete(true); });
    _connections +=
        Own(e.Hidden, _adUnit, [this](const platform::AdEventArgs&) { Complete(false); });
    _connections += Own(e.DisplayFailed, _adUnit,
                        [this](const platform::AdEventArgs& a)
                        {
                          LogDebug("Failed to play: " + a.error, "OnAdDisplayFailed");
                          Complete(false);
                        });
  }
  if (_autoFetch)
    StartBackoff();
}

RewardedAd::~RewardedAd()
{
  Destroy();
}

void RewardedAd::Request()
{
  // Makes repeated calls harmless. After a reward and a close, Complete asks twice, and the second
  // call stops here while the first load is running or already done.
  if (IsFetching || _isLoaded)
    return;
  _isLoaded = false;
  // Set before Load, so an answer that arrives during the call can clear it and is not
  // overwritten.
  IsFetching = true;
  MarkRequested();
  if (platform::AdMediation* mediation = Mediation())
    mediation->Load(platform::AdKind::Rewarded, _adUnit);
  Report([](VelaAnalytics& a) { a.LogAdRequest(AdUnitType::Rewarded); });
}

void RewardedAd::Show()
{
  LogDebug("Show", "Show");
  // Besides marking the ad as spent, this lets the Request in Complete get past its guard.
  _isLoaded = false;
  if (platform::AdMediation* mediation = Mediation())
    mediation->Show(platform::AdKind::Rewarded, _adUnit);
}

void RewardedAd::Complete(bool rewarded)
{
  // Show already marked the shown ad spent; the next one, requested on the reward event, may have
  // loaded before the close and stays loaded.
  if (auto done = std::move(OnComplete))
  {
    OnComplete = nullptr;
    done(rewarded);
  }
  // Checked after the callback, which may itself have called Destroy.
  if (!_destroyed && _autoFetch)
    Request();
}

// ---------------------------------------------------------------------------------------------

BannerAd::BannerAd(std::string adUnit) : AdBase(std::move(adUnit), false, "OrvoBannerAd - AdUnit: ")
{
  Log::Instance().Debug("Creating banner ad for " + _adUnit, ".ctor");
  if (platform::AdMediation* mediation = Mediation())
  {
    // The banner is created once per unit, but no ad is asked for until Show, since banners pass
    // false for auto-fetch.
    mediation->CreateBanner(_adUnit, 320.0f, 50.0f);
    auto& e = mediation->Events(platform::AdKind::Banner);
    _connections +=
        Own(e.Loaded, _adUnit,
            [this](const platform::AdEventArgs& a)
            {
              const double seconds = SinceRequest();
              Log::Instance().Info("Banner Ad loaded in " + Log::ToText(seconds), "OnAdLoaded");
              Report([&](VelaAnalytics& v) { v.LogAdStatistics(AdUnitType::Banner, seconds); });
              LogDebug("OnAdLoadedCallback, height: " + Log::ToText(a.height), "OnAdLoaded");
              ResetBackoff();
              // Set before the notifications, so their handlers find IsOnScreen() already true for
              // a wanted banner. A load that finishes while the banner is hidden still calls
              // OnAdShown but does not raise OnBannerShowing.
              _isLoaded = true;
              if (OnAdShown)
                OnAdShown(a.height);
              if (_isShowing)
                OnBannerShowing.Invoke();
            });
    // A banner still wanted on screen asks again after the units' back-off.
    _connections += Own(e.LoadFailed, _adUnit,
                        [this](const platform::AdEventArgs& a)
                        {
                          LogDebug("OnAdFailedCallback, error: " + a.error, "OnAdFailed");
                          _isLoaded = false;
                          ++_retryCount;
                          // A hidden banner is not retried, though the failure is counted; Show
                          // resets that count before it asks again.
                          if (_isShowing)
                            StartBackoff();
                          if (OnAdFailed)
                            OnAdFailed();
                          OnBannerHiding.Invoke();
                        });
    _connections += Own(e.Clicked, _adUnit,
                        [this](const platform::AdEventArgs&)
                        {
                          if (OnAdClicked)
                            OnAdClicked();
                        });
  }
}

BannerAd::~BannerAd()
{
  Destroy();
}

void BannerAd::Request()
{
  // Stops a request made before Show, after Hide or after Destroy, so a hidden banner is not
  // brought back.
  if (!_isShowing || _destroyed)
    return;
  MarkRequested();
  if (platform::AdMediation* mediation = Mediation())
    mediation->ShowBanner(_adUnit);
}

void BannerAd::Show()
{
  // Must be set first, because Request returns at once without it. The reset then drops a pending
  // retry, so the banner is asked for now.
  _isShowing = true;
  ResetBackoff();
  Request();
}

void BannerAd::Hide()
{
  ResetBackoff();
  if (platform::AdMediation* mediation = Mediation())
    mediation->HideBanner(_adUnit);
  // Cleared before the event, so listeners already see the banner as off screen. _isLoaded keeps
  // its value, and IsOnScreen() is false through this flag alone.
  _isShowing = false;
  OnBannerHiding.Invoke();
}

void BannerAd::Destroy()
{
  // Repeats the base class's guard because the steps below come before AdBase::Destroy and would
  // otherwise raise OnBannerHiding a second time from the destructor.
  if (_destroyed)
    return;
  if (platform::AdMediation* mediation = Mediation())
    mediation->DestroyBanner(_adUnit);
  _isShowing = false;
  _isLoaded = false;
  OnBannerHiding.Invoke();
  AdBase::Destroy();
}

} // namespace vela
