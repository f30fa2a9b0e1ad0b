#pragma once

#include "vela/analytics/EventBase.h"

namespace vela
{

enum class LevelStatus : int32_t
{
  Fail = 0,
  Success = 1,
};

struct SessionStartEvent : EventBase
{
  // `sessionNumber` is the stored session count after VelaAnalytics::Init has raised it: a record
  // holding 4 is sent as 5.
  SessionStartEvent(int64_t sessionId, int32_t sessionNumber);
};

struct FirstOpenEvent : EventBase
{
  explicit FirstOpenEvent(int64_t timestamp);
};

struct UserEngagement : EventBase
{
  UserEngagement(double engagementTimeMs, const std::string& origin);
};

struct LevelEvent : EventBase
{
  // `level` comes first here, while VelaAnalytics::LogLevelEvent takes `progress` first. Both are
  // int32_t, so swapped arguments still compile.
  LevelEvent(int32_t level, int32_t progress, LevelStatus status, double duration,
             const ExtraParams& extraParams = {});
  LevelEvent(const std::string& level, int32_t progress, LevelStatus status, double duration,
             const ExtraParams& extraParams = {});
};

struct GenericEvent : EventBase
{
  explicit GenericEvent(const std::string& eventName);
};

struct GenericEventWithParams : EventBase
{
  GenericEventWithParams(const std::string& type, const ExtraParams& extraParams);
};

struct MarketEvent : EventBase
{
  MarketEvent(const std::string& type, const std::string& id, const std::string& cost);
};

struct InAppPurchaseEvent : EventBase
{
  InAppPurchaseEvent(const std::string& productName, const std::string& currency, double price,
                     bool validated);
};

struct ImpressionEvent : EventBase
{
  // With `appendEngagement`, "engagement_time_msec" is the analytics front's engagement time now.
  ImpressionEvent(AdUnitType type, const std::string& network, const std::string& placement,
                  double revenue, bool appendEngagement);
};

struct AdRequestEvent : EventBase
{
  explicit AdRequestEvent(AdUnitType type);
};

struct AdLoadEvent : EventBase
{
  // "load_time" is `seconds` rounded to whole milliseconds.
  AdLoadEvent(AdUnitType type, double seconds);
};

struct MissedOpportunityEvent : EventBase
{
  explicit MissedOpportunityEvent(AdUnitType type);
};

struct GDPRGaveConsentEvent : EventBase
{
  explicit GDPRGaveConsentEvent(int32_t consent);
};

struct CrossPromoImpressionEvent : EventBase
{
  CrossPromoImpressionEvent(const std::string& gameId, const std::string& gameName,
                            const std::string& creative);
};

struct CrossPromoClickEvent : EventBase
{
  CrossPromoClickEvent(const std::string& gameId, const std::string& gameName,
                       const std::string& creative);
};

} // namespace vela
