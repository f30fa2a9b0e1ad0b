#pragma once

#include "vela/analytics/AnalyticsForwarder.h"
#include "vela/analytics/AnalyticsRecords.h"
#include "vela/analytics/EventBase.h"
#include "vela/analytics/Events.h"
#include "vela/core/AdUnitType.h"
#include "vela/core/AutoSingletonComponent.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vela
{

// The SDK's analytics front. Keeps the persistent user record ("Vela.AnalyticsUserData"), gives
// every run a new 64-bit session id, sends the session-start and first-open events, measures
// engagement between pauses and offers one logging operation per event kind. Each operation
// builds the event, adds it to the EventQueue and forwards it to the platform analytics SDK.
//
// Created on first use. With a stored user record it starts at once (a later session: the
// session count goes up, session-start is sent); on a first launch it creates and saves the
// record and waits for DelayedInit, which the SDK core calls once the advertising id and the geo
// location (or its failure) are known.
class VelaAnalytics : public AutoSingletonComponent<VelaAnalytics>
{
public:
  // Set by the SDK core when the attribution SDK reports a change; null until then.
  std::optional<AttributionRecord> UserAttribution;
  // From the remote game configuration; stored only.
  int32_t EngagementTrackerSeconds = 0;

  // The user record; null before LoadUserData made or read one.
  const UserData* GetUserData() const { return _userData ? &*_userData : nullptr; }
  int64_t GetSessionId() const { return _sessionId; }
  bool DidInit() const { return _didInit; }
  // Milliseconds since the last engagement report (or since start-up).
  int64_t CalculateEngagementTime(int64_t now) const { return now - _lastEngagementSentTime; }

  void SetAdvertisingIdentifier(const std::string& id);
  // The identity service's answer; saved with the record.
  void SetGeoLocation(GeoLocation location);
  // Reads the stored record, or makes and saves a new one when there is none. A stored record
  // that does not read is kept under "Vela.AnalyticsUserData.corrupt" and replaced by a new one.
  void LoadUserData();
  void SaveUserData();
  // Runs once: first session sends first-open, later ones count the session; then session-start;
  // every tenth session refreshes the geo location.
  void Init(bool isFirstSession);
  // Called by the SDK core after its first geo-location request, answered or not.
  void DelayedInit();
  // The application going to the background (true) or coming back (false).
  void OnApplicationPause(bool paused);

  void LogLevelEvent(int32_t progress, int32_t level, LevelStatus status,
                     std::optional<double> time = std::nullopt,
                     const ExtraParams& extraParams = {});
  void LogLevelEvent(int32_t progress, const std::string& level, LevelStatus status,
                     std::optional<double> time = std::nullopt,
                     const ExtraParams& extraParams = {});
  void LogGenericEvent(const std::string& key);
  void LogGenericEventWithParams(const std::string& key, const ExtraParams& extraParams);
  // The user's consent choice: "gdpr_gave_consent" with "consent" 1 or 0.
  void LogGDPRGaveConsent(bool adsConsent);
  void LogMarketEvent(const std::string& type, const std::string& id, const std::string& cost);
  void LogMarketEvent(const std::string& type, const std::string& id, int32_t cost);
  void LogMarketClick();
  void LogInAppPurchase(const std::string& productName, const std::string& currency, double price,
                        bool validated);
  void LogMissedOpportunity(AdUnitType type);
  void LogImpression(AdUnitType type, const std::string& networkName,
                     const std::string& placementId, double revenue,
                     const std::string& rewardedPlace = "");
  void LogAdRequest(AdUnitType type);
  void LogAdStatistics(AdUnitType type, double seconds);
  void LogCrossPromoImpression(const std::string& gameId, const std::string& gameName,
                               const std::string& creative);
  void LogCrossPromoClick(const std::string& gameId, const std::string& gameName,
                          const std::string& creative);

protected:
  void Awake() override;

private:
  // Queue and forward.
  void Track(const EventBase& event, bool inBackground = false);

  std::optional<UserData> _userData;
  int64_t _lastEngagementSentTime = 0;
  int64_t _sessionId = 0;
  bool _didInit = false;
  std::unique_ptr<AnalyticsForwarder> _forwarder;
};

} // namespace vela
