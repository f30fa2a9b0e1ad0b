#pragma once

#include "engine/storage/Json.h"
#include "vela/core/LogLevel.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace vela
{

enum class AttributionEnvironment : int32_t
{
  Sandbox = 0,
  Production = 1,
};

// Base addresses of the publisher's services for one deployment ("https://host[:port]", no
// trailing slash). An empty host means the service is not configured there.
struct ServiceHosts
{
  std::string Consent;
  std::string GameConfig;
  std::string Analytics;
  std::string Identity;
  std::string CrossPromo;
};

// Ports of the local development stand-ins (plain HTTP on LocalHost).
struct LocalPorts
{
  int32_t Consent = 3001;
  int32_t GameConfig = 3002; // also the identity service
  int32_t CrossPromo = 3003;
};

// The SDK settings ("VelaSettings"): designer-set switches and ids, loaded once from the settings
// file; a missing file gives these defaults. JSON names are the field names.
struct VelaSettings
{
  bool DebugMode = false;
  bool DevelopmentMode = false;
  vela::LogLevel LogLevel = vela::LogLevel::Error;
  bool UseCrossPromotion = false;
  std::string OrvoGameId;
  std::string AndroidBannerAdUnitId;
  std::string AndroidInterstitialAdUnitId;
  std::string AndroidRewardedVideoAdUnitId;
  std::string AttributionAppToken;
  vela::AttributionEnvironment AttributionEnvironment = vela::AttributionEnvironment::Sandbox;
  // Mediated ad networks: network name -> its id (an empty id leaves the network out). The known
  // networks and the key each takes its id under: Kestrel "appid", Heron "sdk_key", Plover
  // "applicationKey", Tern "gameId", Avocet "appId", Dunlin "appID"; another name is left out
  // with a warning.
  std::map<std::string, std::string> MediatedNetworkIds;
  // Seconds a request to the publisher's services may take in all (1 to
  // kMaxRequestTimeoutSeconds).
  int32_t HTTPRequestTimeout = 5;
  static constexpr int32_t kMaxRequestTimeoutSeconds = 300;

  ServiceHosts ProductionHosts;
  ServiceHosts DebugHosts;
  std::string LocalHost = "127.0.0.1";
  vela::LocalPorts LocalPorts;

  // The cipher key shared with the services is read from the environment variable named here.
  std::string CipherKeyVariable = "STITCHWORKS_VELA_KEY";
  // A key written into the file itself, for local files that are never shipped; the environment
  // variable wins when both are set.
  std::string CipherKey;

  // The publisher's pages the consent dialog links to.
  std::string PrivacyPolicyUrl = "https://stitchworks.example/privacy";
  std::string ConsentInformationUrl = "https://stitchworks.example/privacy/advertising";
  std::string TermsUrl = "https://stitchworks.example/terms";
  std::string DataRequestUrl = "https://stitchworks.example/privacy/my-data";

  // Bodies are sealed exactly when neither debug nor development mode is on.
  bool EncryptionEnabled() const { return !DebugMode && !DevelopmentMode; }
  // The key from the environment variable, else from the file; empty when neither has one.
  std::string ResolveCipherKey() const;

  // The settings in force (defaults until Use is called).
  static const VelaSettings& Current();
  // Makes `settings` current and hands its cipher key to Crpyto. Logs one error (naming the
  // variable, never the key) when sealing is on and the key is missing or not 32 characters.
  static void Use(VelaSettings settings);
  // Reads a settings file (a regular file of at most engine::Json::kMaxFileBytes). False, with
  // `error` naming the file and the member, when the file cannot be read or holds a wrong or
  // out-of-range value (a port outside 1..65535, a time-out outside 1..300 s); `out` is then
  // untouched.
  static bool LoadFile(const std::filesystem::path& path, VelaSettings& out, std::string* error);
};

STITCHWORKS_JSON_RECORD(ServiceHosts, Consent, GameConfig, Analytics, Identity, CrossPromo)
STITCHWORKS_JSON_RECORD(LocalPorts, Consent, GameConfig, CrossPromo)
STITCHWORKS_JSON_RECORD(VelaSettings, DebugMode, DevelopmentMode, LogLevel, UseCrossPromotion,
                        OrvoGameId, AndroidBannerAdUnitId, AndroidInterstitialAdUnitId,
                        AndroidRewardedVideoAdUnitId, AttributionAppToken, AttributionEnvironment,
                        MediatedNetworkIds, HTTPRequestTimeout, ProductionHosts, DebugHosts,
                        LocalHost, LocalPorts, CipherKeyVariable, CipherKey, PrivacyPolicyUrl,
                        ConsentInformationUrl, TermsUrl, DataRequestUrl)

} // namespace vela
