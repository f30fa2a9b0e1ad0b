#pragma once

#include "vela/core/AutoSingletonComponent.h"
#include "vela/core/ConsentMessages.h"

#include <functional>
#include <optional>
#include <string>

namespace vela
{

struct RequestError;

// The consent check of the start-up chain: asks the consent service whether this user must give
// consent and completes exactly once per run with the result.
//
//   consent given ("has_consent")      -> ("needs_consent", "ads_consent"); without ads consent
//                                         the dialog's support banner is shown
//   consent needed, not given yet      -> the dialog's texts are stored under "Vela.GDPR" and its
//                                         first screen is shown; the user's choice completes the
//                                         check (GiveConsent): (true, the choice)
//   neither, or the query failed       -> (false, true); QueryFailed tells the two apart
class GDPR : public AutoSingletonComponent<GDPR>
{
public:
  using Completion = std::function<void(const vela::SessionConsentResult&)>;

  // A second Start in the same run is ignored.
  void Start(const std::string& advertisingId, Completion onComplete);
  // The user's choice from the dialog: becomes the session's result, completes the start-up check
  // the first time (later calls, from the settings panels, only update the result), is sent to the
  // consent service (a failure is only logged: the next start's query decides again) and is
  // reported as a "gdpr_gave_consent" event.
  void GiveConsent(bool adsConsent);

  bool IsComplete() const { return _complete; }
  // The query did not get a readable answer.
  bool QueryFailed() const { return _queryFailed; }
  // The last result; empty until the check completes.
  const std::optional<vela::SessionConsentResult>& SessionConsentResult() const
  {
    return _sessionConsentResult;
  }

private:
  // The engine's own start-up hook is not this Start.
  using AutoSingletonComponent<GDPR>::Start;
  void OnAnswer(const GetConsentResponse& answer);
  void Complete(vela::SessionConsentResult result);
  // The device fields of both consent requests.
  void Fill(BaseRequest& request, const std::string& advertisingId) const;
  void OnSetConsentSuccess(const SetConsentResponse* answer);
  void OnSetConsentError(const RequestError& error);

  bool _started = false;
  bool _complete = false;
  bool _queryFailed = false;
  std::optional<vela::SessionConsentResult> _sessionConsentResult;
  // Cleared once called: the start-up chain hears of consent at most once per run.
  Completion _completeAction;
};

} // namespace vela
