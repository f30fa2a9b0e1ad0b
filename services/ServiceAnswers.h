#pragma once

#include "engine/storage/Json.h"
#include "vela/core/ConsentMessages.h"
#include "vela/core/GameConfigMessages.h"
#include "vela/crosspromo/CrossPromoMessages.h"
#include "vela/http/IdentityMessages.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace services
{

// What the stand-in answers. The defaults are a plausible live service for a player in Europe:
// consent is needed and not yet given, the SDK's remote settings are the service's usual ones,
// four games are promoted. An answers file (--answers) overrides any part; members it leaves out
// keep these defaults.
//
// In cross-promotion addresses, "{crosspromo}" stands for the stand-in's own cross-promotion
// base address (http://127.0.0.1:PORT), which serves the promoted videos and tracking hits.
struct ServiceAnswers
{
  vela::GetConsentResponse consent;
  vela::GetGameConfigResponse game_config;
  vela::GetLocationResponse location;
  std::vector<vela::GetCrossPromotionResponse> cross_promo;
  // The game's remote values (key -> value text), served to the platform's remote configuration.
  std::map<std::string, std::string> remote_values;

  static ServiceAnswers Defaults();
  // Defaults overridden by the file. False with `error` naming the file and field.
  static bool LoadFile(const std::filesystem::path& path, ServiceAnswers& out, std::string* error);
};

STITCHWORKS_JSON_RECORD(ServiceAnswers, consent, game_config, location, cross_promo, remote_values)

} // namespace services
