#pragma once

#include "vela/consent/ConsentMessages.h"
#include "vela/core/AutoSingletonComponent.h"

#include <functional>
#include <string>

namespace vela
{

// The consent check of the start-up chain: asks the consent service whether this user must give
// consent and completes exactly once per run with the result.
//
//   consent given ("has_consent")      -> ("needs_consent", "ads_consent")
//   consent needed, not given yet      -> the dialog's texts are stored under "Vela.GDPR"; until
//                                         the consent dialog exists: (true, false), ads start
//                                         non-personalised
//   neither, or the query failed       -> (false, true); QueryFailed tells the two apart
class GDPR : public AutoSingletonComponent<GDPR>
{
public:
  using Completion = std::function<void(const SessionConsentResult&)>;

  // A second Start in the same run is ignored.
  void Start(const std::string& advertisingId, Completion onComplete);
  bool IsComplete() const { return _complete; }
  // The query did not get a readable answer.
  bool QueryFailed() const { return _queryFailed; }
  const SessionConsentResult& Result() const { return _result; }

private:
  // The engine's own start-up hook is not this Start.
  using AutoSingletonComponent<GDPR>::Start;
  void OnAnswer(const GetConsentResponse& answer);
  void Complete(SessionConsentResult result);

  bool _started = false;
  bool _complete = false;
  bool _queryFailed = false;
  SessionConsentResult _result;
  Completion _onComplete;
};

} // namespace vela
