/*
 * Holds one set of service answers behind a mutex, so they can be changed while other threads read
 * them. Readers get copies made under the lock, never references into the shared answers. Setters
 * build the new value in a local and store it only once the input has been accepted, so a refused
 * request leaves the answers as they were. The mutex is not recursive: a method that holds it must
 * not call another one that locks.
 */
#include "services/AnswerBoard.h"

namespace services
{

bool ApplyConsentCase(const std::string& name, vela::GetConsentResponse& consent,
                      std::string* error)
{
  struct Case
  {
    const char* name;
    bool needs, has, ads;
  };
  static const Case kCases[] = {
      {"given", true, true, true},
      {"refused", true, true, false},
      {"needed", true, false, false},
      {"not_needed", false, false, false},
  };
  // The match is exact, and `consent` is written only on a match. Its dialog texts are left alone
  // in every case.
  for (const Case& c : kCases)
    if (name == c.name)
    {
      consent.NeedsConsent = c.needs;
      consent.HasConsent = c.has;
      consent.AdsConsent = c.ads;
      return true;
    }
  if (error)
    *error = "unknown consent case \"" + name + "\" (given, refused, needed, not_needed)";
  return false;
}

vela::GetConsentResponse AnswerBoard::Consent() const
{
  std::lock_guard lock(_mutex);
  return _answers.consent;
}

vela::GetGameConfigResponse AnswerBoard::GameConfig() const
{
  std::lock_guard lock(_mutex);
  return _answers.game_config;
}

vela::GetLocationResponse AnswerBoard::Location() const
{
  std::lock_guard lock(_mutex);
  return _answers.location;
}

std::map<std::string, std::string> AnswerBoard::RemoteValues() const
{
  std::lock_guard lock(_mutex);
  return _answers.remote_values;
}

bool AnswerBoard::SetRemoteValues(const std::string& json, std::string* error)
{
  std::map<std::string, std::string> values;
  if (!engine::Json::FromJson(json, values, error))
    return false;
  // Parsing is done by now, so readers wait only for the merge.
  std::lock_guard lock(_mutex);
  for (auto& [key, value] : values)
    _answers.remote_values[key] = std::move(value);
  return true;
}

// One lock covers the whole copy, so its parts belong together; separate calls to the single
// getters could straddle a change.
ServiceAnswers AnswerBoard::All() const
{
  std::lock_guard lock(_mutex);
  return _answers;
}

bool AnswerBoard::SetConsent(const std::string& json, std::string* error)
{
  const auto value = engine::Json::Parse(json, error);
  if (!value)
    return false;
  if (!value->is_object())
  {
    if (error)
      *error = "expected a JSON object";
    return false;
  }
  // Held from the copy to the store, so that two partial changes made at once cannot undo each
  // other.
  std::lock_guard lock(_mutex);
  vela::GetConsentResponse consent = _answers.consent;
  if (value->contains("case"))
  {
    if (!(*value)["case"].is_string())
    {
      if (error)
        *error = "\"case\": expected a text";
      return false;
    }
    if (!ApplyConsentCase((*value)["case"].get<std::string>(), consent, error))
      return false;
  }
  // Single members are applied after the case and override it:
  // {"case":"refused","ads_consent":true} ends with all three flags true. Other member names are
  // passed over.
  for (auto [member, field] : {std::pair{"needs_consent", &consent.NeedsConsent},
                               {"has_consent", &consent.HasConsent},
                               {"ads_consent", &consent.AdsConsent}})
  {
    if (!value->contains(member))
      continue;
    if (!(*value)[member].is_boolean())
    {
      if (error)
        *error = std::string("\"") + member + "\": expected true or false";
      return false;
    }
    *field = (*value)[member].get<bool>();
  }
  _answers.consent = consent;
  return true;
}

bool AnswerBoard::SetGameConfig(const std::string& json, std::string* error)
{
  // Taken before parsing, unlike in SetCrossPromo, because the result builds on the current
  // values.
  std::lock_guard lock(_mutex);
  // Read over the values in force, so members left out keep them.
  vela::GetGameConfigResponse config = _answers.game_config;
  if (!engine::Json::FromJson(json, config, error))
    return false;
  _answers.game_config = config;
  return true;
}

std::vector<vela::GetCrossPromotionResponse> AnswerBoard::CrossPromo() const
{
  std::lock_guard lock(_mutex);
  return _answers.cross_promo;
}

bool AnswerBoard::SetCrossPromo(const std::string& json, std::string* error)
{
  std::vector<vela::GetCrossPromotionResponse> games;
  if (!engine::Json::FromJson(json, games, error))
    return false;
  std::lock_guard lock(_mutex);
  _answers.cross_promo = std::move(games);
  return true;
}

} // namespace services
