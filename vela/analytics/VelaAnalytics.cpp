/*
 * Runs the analytics session: loads or creates the user record, sends the opening events once, and
 * routes events through Track to the event queue and the platform forwarder. Awake decides between
 * a later session, which starts at once, and a first launch, which waits for DelayedInit. The
 * record is kept in memory and written back to preferences after each change made here. The
 * logging methods build an event and pass it to Track, which does not wait for Init.
 */
#include "vela/analytics/VelaAnalytics.h"

#include "vela/analytics/EventQueue.h"
#include "vela/core/Clock.h"
#include "vela/core/Constants.h"
#include "vela/core/Ids.h"
#include "vela/core/Log.h"
#include "vela/core/PreferenceStorage.h"
#include "vela/http/IdentityMessages.h"
#include "vela/http/RequestRunner.h"

namespace vela
{
namespace
{
UserData NewUserData()
{
  // The count starts at 1 because Init does not raise it for a first session, so the first
  // session-start reports 1.
  UserData user;
  user.UserId = NewGuid();
  user.AmountSession = 1;
  user.FirstTouchTimestamp = UnixTimeMs();
  return user;
}
} // namespace

void VelaAnalytics::Awake()
{
  AutoSingletonComponent::Awake();
  _forwarder = AnalyticsForwarder::Create();
  if (_forwarder)
    _forwarder->Initialize();
  _sessionId = NewSnowflakeId();
  _lastEngagementSentTime = UnixTimeMs();
  // The key must be tested before LoadUserData, which writes it when it is missing. Tested
  // afterwards, a first launch would look like a later session and send no first-open.
  if (PreferenceStorage::Instance().HasKey(Constants::AnalyticsData))
  {
    LoadUserData();
    Init(false);
  }
  else
  {
    Log::Instance().Debug("Delaying analytics collection until we have more data", "Awake");
    LoadUserData();
  }
}

void VelaAnalytics::LoadUserData()
{
  PreferenceStorage& prefs = PreferenceStorage::Instance();
  if (!prefs.HasKey(Constants::AnalyticsData))
  {
    _userData = NewUserData();
    SaveUserData();
    return;
  }
  const std::string text = prefs.GetString(Constants::AnalyticsData);
  // Parsing goes into a local record, so text that fails to read leaves the one in memory
  // untouched.
  UserData user;
  std::string problem;
  if (engine::Json::FromJson(text, user, &problem))
  {
    _userData = std::move(user);
    return;
  }
  const std::string aside = prefs.KeepAside(Constants::AnalyticsData, text);
  Log::Instance().Exception(std::string("Stored user data under \"") + Constants::AnalyticsData +
                                "\" does not read (" + problem + "); kept under \"" + aside +
                                "\" and replaced by a new record",
                            "LoadUserData");
  // A record already in memory outlives unreadable stored text. With this branch each path through
  // the method leaves `_userData` set, which the setters and Init rely on when they dereference
  // it.
  if (!_userData)
  {
    _userData = NewUserData();
    SaveUserData();
  }
}

void VelaAnalytics::SaveUserData()
{
  if (!_userData)
    return;
  PreferenceStorage::Instance().SetString(Constants::AnalyticsData,
                                          engine::Json::ToJson(*_userData));
}

void VelaAnalytics::SetAdvertisingIdentifier(const std::string& id)
{
  if (!_userData)
    LoadUserData();
  _userData->AdvertisingIdentifier = id;
  SaveUserData();
}

void VelaAnalytics::SetGeoLocation(GeoLocation location)
{
  if (!_userData)
    LoadUserData();
  _userData->Location = std::move(location);
  SaveUserData();
}

void VelaAnalytics::Init(bool isFirstSession)
{
  if (_didInit)
    return;
  if (!_userData)
    LoadUserData();
  Log& log = Log::Instance();
  log.Info("Initializing Analytics. IsFirstSession: " + Log::ToText(isFirstSession) +
               " Sessions: " + std::to_string(_userData->AmountSession),
           "Init");
  if (isFirstSession)
  {
    // Carries the first-touch time saved when the record was made, not the time of sending.
    Track(FirstOpenEvent(_userData->FirstTouchTimestamp));
  }
  else
  {
    // Raised and saved before session-start is built, so the event carries the new number: stored
    // 4 becomes 5, and 5 is sent.
    _userData->AmountSession += 1;
    SaveUserData();
  }
  Track(SessionStartEvent(_sessionId, _userData->AmountSession));
  log.Info("User ID: " + _userData->UserId, "Init");
  // Tests the raised count: a stored 9 becomes 10 and asks for the location, while sessions 11 to
  // 19 do not.
  if (!isFirstSession && _userData->AmountSession % 10 == 0)
  {
    if (RequestRunner* runner = RequestRunner::Instance())
    {
      // The answer comes through a callback, so the object, the answer and the record are each
      // tested before use. If one is missing, the stored location stays as it was.
      engine::Ref<VelaAnalytics> self(this);
      runner->Get<GetLocationResponse>(RequestType::IdentityGeoLocation,
                                       [self](const GetLocationResponse* answer)
                                       {
                                         VelaAnalytics* analytics = self.Get();
                                         if (!analytics || !answer || !analytics->_userData)
                                           return;
                                         GeoLocation& geo = analytics->_userData->Location;
                                         geo.Continent = answer->Continent;
                                         geo.Country = answer->Country;
                                         geo.Region = answer->Region;
                                         geo.City = answer->City;
                                         analytics->SaveUserData();
                                       });
    }
  }
  _didInit = true;
}

void VelaAnalytics::DelayedInit()
{
  // On a later session Awake has already run Init(false), so the Init(true) below returns at once
  // and no first-open is sent.
  SaveUserData();
  Init(true);
}

void VelaAnalytics::OnApplicationPause(bool paused)
{
  if (!_didInit)
    return;
  const int64_t now = UnixTimeMs();
  if (paused)
  {
    // The time runs from the last report: with that at 10,000 and a pause at 25,000, 15,000 ms are
    // sent.
    Track(UserEngagement(static_cast<double>(CalculateEngagementTime(now)), "bg"), true);
    _lastEngagementSentTime = now;
  }
  else
  {
    Log::Instance().Debug("Time in background: " + std::to_string(CalculateEngagementTime(now)),
                          "OnApplicationPause");
    // Restarting the measure here keeps background time out of the next report. Back at 85,000 and
    // paused again at 90,000, the report is 5,000 ms, not 65,000.
    _lastEngagementSentTime = now;
  }
}

void VelaAnalytics::Track(const EventBase& event, bool inBackground)
{
  // Queue and forwarder are independent: if one is absent, the other still gets the event.
  if (EventQueue* queue = EventQueue::Instance())
    queue->Add(event, inBackground);
  if (_forwarder)
    _forwarder->LogEvent(event.EventType, event.EventData);
}

void VelaAnalytics::LogLevelEvent(int32_t progress, int32_t level, LevelStatus status,
                                  std::optional<double> time, const ExtraParams& extraParams)
{
  // The event takes level before progress, the reverse of this method. A missing time is sent as
  // 0.0, so it cannot be told from a zero duration.
  Track(LevelEvent(level, progress, status, time.value_or(0.0), extraParams));
}

void VelaAnalytics::LogLevelEvent(int32_t progress, const std::string& level, LevelStatus status,
                                  std::optional<double> time, const ExtraParams& extraParams)
{
  Track(LevelEvent(level, progress, status, time.value_or(0.0), extraParams));
}

void VelaAnalytics::LogGenericEvent(const std::string& key)
{
  Track(GenericEvent(key));
}

void VelaAnalytics::LogGenericEventWithParams(const std::string& key,
                                              const ExtraParams& extraParams)
{
  Track(GenericEventWithParams(key, extraParams));
}

void VelaAnalytics::LogGDPRGaveConsent(bool adsConsent)
{
  Track(GDPRGaveConsentEvent(adsConsent ? 1 : 0));
}

void VelaAnalytics::LogMarketEvent(const std::string& type, const std::string& id,
                                   const std::string& cost)
{
  Track(MarketEvent(type, id, cost));
}

void VelaAnalytics::LogMarketEvent(const std::string& type, const std::string& id, int32_t cost)
{
  Track(MarketEvent(type, id, std::to_string(cost)));
}

void VelaAnalytics::LogMarketClick()
{
  Track(GenericEvent("market_click"));
}

void VelaAnalytics::LogInAppPurchase(const std::string& productName, const std::string& currency,
                                     double price, bool validated)
{
  Track(InAppPurchaseEvent(productName, currency, price, validated));
}

void VelaAnalytics::LogMissedOpportunity(AdUnitType type)
{
  Track(MissedOpportunityEvent(type));
}

void VelaAnalytics::LogImpression(AdUnitType type, const std::string& networkName,
                                  const std::string& placementId, double revenue,
                                  const std::string& rewardedPlace)
{
  // Only banner impressions ask for the engagement time. The event is a named object so that a
  // rewarded ad's place can still be added before it is tracked.
  ImpressionEvent event(type, networkName, placementId, revenue, type == AdUnitType::Banner);
  if (type == AdUnitType::Rewarded && !rewardedPlace.empty())
    event.AddParameter("rewarded_place", rewardedPlace);
  Track(event);
}

void VelaAnalytics::LogAdRequest(AdUnitType type)
{
  Track(AdRequestEvent(type));
}

void VelaAnalytics::LogAdStatistics(AdUnitType type, double seconds)
{
  Track(AdLoadEvent(type, seconds));
}

void VelaAnalytics::LogCrossPromoImpression(const std::string& gameId, const std::string& gameName,
                                            const std::string& creative)
{
  Track(CrossPromoImpressionEvent(gameId, gameName, creative));
}

void VelaAnalytics::LogCrossPromoClick(const std::string& gameId, const std::string& gameName,
                                       const std::string& creative)
{
  Track(CrossPromoClickEvent(gameId, gameName, creative));
}

} // namespace vela
