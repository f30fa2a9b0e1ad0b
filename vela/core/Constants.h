/*
 * Names the entries under which the SDK's values are stored; a changed string would no longer find
 * what was saved under the old one.
 */
#pragma once

namespace vela
{

// The SDK's fixed preference-store keys.
struct Constants
{
  static constexpr const char* GDPRPrefKey = "Vela.GDPR";
  // The prefix differs from the other keys and must stay so, or the stored value is lost.
  static constexpr const char* VIPUserKey = "Orvo.VIPUser";
  static constexpr const char* AnalyticsData = "Vela.AnalyticsUserData";
  static constexpr const char* EventData = "Vela.EventData";
  static constexpr const char* ConfigLogLevel = "Vela.Config.LogLevel";
  static constexpr const char* ConfigDevPanel = "Vela.Config.DevPanel";
  static constexpr const char* CrossPromotionData = "Vela.CrossPromo";
  static constexpr const char* CrossPromotionCacheTime = "Vela.CrossPromoCacheTime";
};

} // namespace vela
