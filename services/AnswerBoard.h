#pragma once

#include "services/ServiceAnswers.h"

#include <mutex>
#include <string>
#include <vector>

namespace services
{

// The consent cases the stand-in can answer a consent query with:
//   "given"      consent was given, personalised ads allowed
//   "refused"    consent was given, personalised ads refused
//   "needed"     the privacy regulation applies and no choice is known (the default)
//   "not_needed" the privacy regulation does not apply
// False, with `error` listing the cases, for any other name.
bool ApplyConsentCase(const std::string& name, vela::GetConsentResponse& consent,
                      std::string* error);

// The answers in force, settable while the stand-in serves; safe to use from its threads.
class AnswerBoard
{
public:
  explicit AnswerBoard(ServiceAnswers answers) : _answers(std::move(answers)) {}

  vela::GetConsentResponse Consent() const;
  vela::GetGameConfigResponse GameConfig() const;
  vela::GetLocationResponse Location() const;
  ServiceAnswers All() const;

  // {"case":"needed"} or consent answer members ("needs_consent", "has_consent", "ads_consent").
  bool SetConsent(const std::string& json, std::string* error);
  std::map<std::string, std::string> RemoteValues() const;
  // A JSON object of texts; its keys are set, the others kept.
  bool SetRemoteValues(const std::string& json, std::string* error);
  // Game configuration members by their wire names; members left out keep their values.
  bool SetGameConfig(const std::string& json, std::string* error);
  // The promoted games; a JSON list of them replaces the list in force.
  std::vector<vela::GetCrossPromotionResponse> CrossPromo() const;
  bool SetCrossPromo(const std::string& json, std::string* error);

private:
  mutable std::mutex _mutex;
  ServiceAnswers _answers;
};

} // namespace services
