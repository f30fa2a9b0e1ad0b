#pragma once

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "platform/ads/AdMediation.h"
#include "vela/core/AdUnitType.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vela
{

// The mediation SDK of the running scene; null when no scene runs.
platform::AdMediation* Mediation();

// Base of the ad units: one ad unit id over the mediation SDK, with the load retry back-off.
// A unit listens to its kind's global mediation events and ignores those of other unit ids; the
// subscriptions and a running back-off end with the unit (or Destroy).
class AdBase
{
public:
  virtual ~AdBase();
  AdBase(const AdBase&) = delete;
  AdBase& operator=(const AdBase&) = delete;

  const std::string& adUnit() const { return _adUnit; }
  bool IsLoaded() const { return _isLoaded; }
  int32_t RetryCount() const { return _retryCount; }

  std::function<void()> OnAdLoaded;
  std::function<void()> OnAdFailed;

  virtual void Request() = 0;
  // Resets the back-off, logs "Destroy" and stops listening. Runs once.
  virtual void Destroy();

  // ln(retries + 1) seconds: the wait before the next request after `retries` failures.
  static float BackoffSeconds(int32_t retries);

protected:
  AdBase(std::string adUnit, bool autoFetch, std::string logPrefix);

  // Requests through the back-off routine: at once before any failure, else after
  // BackoffSeconds(_retryCount) of game time.
  void StartBackoff();
  void ResetBackoff();
  void LogDebug(const std::string& message, const char* tag) const;
  // Seconds of unscaled time since the last Request, on the double clock.
  double SinceRequest() const;
  void MarkRequested();
  // The load, load-failure and expiry handling shared by the full-screen units.
  void ListenForLoads(platform::AdMediation& mediation, platform::AdKind kind, AdUnitType type,
                      const char* loadedText);
  virtual void SetFetching(bool) {}

  bool _autoFetch;
  std::string _adUnit;
  int32_t _retryCount = 0;
  bool _isLoaded = false;
  engine::RoutineHandle _runner;
  engine::Connections _connections;
  bool _destroyed = false;

private:
  engine::Routine Backoff(float delay);

  std::string _logPrefix;
  double _requestTime = 0.0;
};

class InterstitialAd : public AdBase
{
public:
  explicit InterstitialAd(std::string adUnit, bool autoFetch = true);
  ~InterstitialAd() override;

  std::function<void()> OnAdClicked;
  std::function<void()> OnShowing;
  // Called once when the shown ad closes (or fails to display), then cleared.
  std::function<void()> OnComplete;

  void Request() override;
  // The ad goes on screen and no longer counts as loaded.
  void Show();
  // Whether the last Show reached the screen (false after a failure to display).
  bool WasDisplayed() const { return _displayed; }

private:
  void Complete();

  bool _displayed = false;
};

class RewardedAd : public AdBase
{
public:
  explicit RewardedAd(std::string adUnit, bool autoFetch = true);
  ~RewardedAd() override;

  bool IsFetching = false;
  // Called once with true when the reward is earned, else false on close or failure to play.
  std::function<void(bool)> OnComplete;

  void Request() override;
  void Show();

private:
  void SetFetching(bool fetching) override { IsFetching = fetching; }
  void Complete(bool rewarded);
};

class BannerAd : public AdBase
{
public:
  explicit BannerAd(std::string adUnit);
  ~BannerAd() override;

  // Class-wide: a banner came on screen / went away (the backdrop follows them).
  inline static engine::Event<> OnBannerShowing;
  inline static engine::Event<> OnBannerHiding;

  std::function<void()> OnAdClicked;
  // With the banner's height in pixels, on every load.
  std::function<void(float)> OnAdShown;

  // Asked to be on screen (Show, until Hide); a failed load is asked again after the back-off.
  bool IsShowing() const { return _isShowing; }
  // An ad is on screen: asked to show and loaded.
  bool IsOnScreen() const { return _isShowing && _isLoaded; }
  // Asks the mediation SDK for the banner while it is to be shown.
  void Request() override;
  void Show();
  void Hide();
  void Destroy() override;

private:
  bool _isShowing = false;
};

} // namespace vela
