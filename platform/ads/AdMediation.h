#pragma once

#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/storage/Json.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform
{

enum class AdKind
{
  Banner,
  Interstitial,
  Rewarded,
};

// "banner", "interstitial", "rewarded".
const char* AdKindName(AdKind kind);

// How the simulated ad networks treat one kind of ad unit.
struct AdBehaviour
{
  bool fill = true;                // false: every load answers "no fill"
  bool loadFails = false;          // every load fails with a network error
  bool showFails = false;          // showing fails to display
  float loadSeconds = 0.5f;        // real time from a request to its answer
  float expireSeconds = -1.0f;     // a loaded ad expires after this long; < 0: never
  float playSeconds = 3.0f;        // how long a full-screen ad plays before it may be closed
  bool closeWithoutReward = false; // a rewarded video ends without paying out
  double revenue = 0.002;          // reported with each impression, in USD
};

STITCHWORKS_JSON_RECORD(AdBehaviour, fill, loadFails, showFails, loadSeconds, expireSeconds,
                        playSeconds, closeWithoutReward, revenue)

struct AdMediationSimulation
{
  AdBehaviour banner;
  AdBehaviour interstitial;
  AdBehaviour rewarded;
  // A full-screen ad closes by itself once it has played (tests); the game's runs leave it to the
  // close button, pressed by the player or the bot. Not read from settings files.
  bool autoClose = true;

  AdBehaviour& For(AdKind kind);
  const AdBehaviour& For(AdKind kind) const;
};

STITCHWORKS_JSON_RECORD(AdMediationSimulation, banner, interstitial, rewarded)

// Applies one command-line switch "KIND:SWITCH[=VALUE]" (kinds banner, interstitial, rewarded;
// switches nofill, loadfail, showfail, noreward, expire=S, delay=S, play=S). False with `error`
// naming the bad part.
bool ApplyAdSwitch(const std::string& text, AdMediationSimulation& sim, std::string* error);

// What the mediation SDK is initialised with.
struct MediationConfig
{
  std::string startupAdUnit;
  bool verboseLogging = false;
  // Extra settings by name ("npa" = "1": non-personalised ads only).
  std::map<std::string, std::string> extras;
  // Mediated networks: name -> (configuration key -> value); empty configuration allowed.
  std::map<std::string, std::map<std::string, std::string>> networks;
};

// The payload of every global ad event; members that an event does not carry stay empty.
struct AdEventArgs
{
  explicit AdEventArgs(std::string id = {}) : adUnitId(std::move(id)) {}

  std::string adUnitId;
  std::string error;
  float height = 0.0f; // banner loaded: its height in pixels
  std::string rewardLabel;
  int rewardAmount = 0;
};

struct ImpressionData
{
  std::string adUnitId;
  std::string adFormat; // "Banner", "Fullscreen", "Rewarded Video"
  std::string networkName;
  std::optional<double> publisherRevenue;
  std::string json; // the raw impression record; empty when the network gave none
};

// The global events of one ad kind.
struct AdEvents
{
  engine::Event<const AdEventArgs&> Loaded;
  engine::Event<const AdEventArgs&> LoadFailed;
  engine::Event<const AdEventArgs&> Displayed;
  engine::Event<const AdEventArgs&> DisplayFailed;
  engine::Event<const AdEventArgs&> Clicked;
  engine::Event<const AdEventArgs&> Hidden; // dismissed / closed
  engine::Event<const AdEventArgs&> Expired;
  engine::Event<const AdEventArgs&> RewardReceived;     // rewarded only
  engine::Event<const AdEventArgs&> Expanded;           // banner only: opened full screen
  engine::Event<const AdEventArgs&> Collapsed;          // banner only: back to its strip
  engine::Event<const AdEventArgs&> LeavingApplication; // rewarded only: a click left the app
};

// The mediation SDK's view of the user's consent.
enum class ConsentStatus : int32_t
{
  Unknown = 0,
  Denied = 1,
  DoNotTrack = 2,
  PotentialWhitelist = 3,
  Consented = 4,
};

// The ad-mediation SDK, simulated: scene.System<AdMediation>(). Loads answer after their
// behaviour's `loadSeconds` of real time; a full-screen ad is on screen from Show until it is
// closed (Close, or by itself after `playSeconds` when `autoClose` is on); a rewarded video pays
// out when it has played to the end. Every event is raised on the main thread, after the frame's
// input. Every call is recorded.
class AdMediation : public engine::FrameSystem
{
public:
  explicit AdMediation(engine::Scene& scene) : _scene(scene) {}

  void Use(AdMediationSimulation simulation) { _sim = std::move(simulation); }
  AdMediationSimulation& simulation() { return _sim; }

  // Reports OnSdkInitialized on the next frame. A second call only records.
  void Initialize(MediationConfig config);
  bool IsInitialized() const { return _initialized; }
  const std::optional<MediationConfig>& config() const { return _config; }
  void SetHasUserConsent(bool consent);
  std::optional<bool> userConsent() const { return _userConsent; }

  // Consent queries. The status follows the consent given (none: Unknown, granted: Consented,
  // refused: Denied); personal information may be collected only with consent granted and
  // personalised ads ("npa" not "1"); the dialog is due while no consent was given. Whether the
  // privacy regulation applies is the simulated phone's region: unknown until set.
  ConsentStatus CurrentConsentStatus() const;
  bool CanCollectPersonalInfo() const;
  bool ShouldShowConsentDialog() const { return !_userConsent.has_value(); }
  std::optional<bool> IsGdprApplicable() const { return _gdprApplicable; }
  void SetGdprApplicable(std::optional<bool> applicable) { _gdprApplicable = applicable; }
  // Raised when the consent given changes: the new status and whether personal information may
  // now be collected.
  engine::Event<ConsentStatus, bool> OnConsentStatusChanged;

  // Full-screen ads (interstitial and rewarded).
  void Load(AdKind kind, const std::string& adUnitId);
  bool IsReady(AdKind kind, const std::string& adUnitId) const;
  void Show(AdKind kind, const std::string& adUnitId);
  // Closes the full-screen ad on screen, as its close button does: a rewarded video closed before
  // it has played to the end pays nothing.
  void CloseShowing();
  // Forgets the unit: pending loads and its loaded ad.
  void Destroy(const std::string& adUnitId);

  // Banners: created at the bottom centre, at most 320 x 50; loaded when shown.
  void CreateBanner(const std::string& adUnitId, float maxWidth, float maxHeight);
  void ShowBanner(const std::string& adUnitId);
  void HideBanner(const std::string& adUnitId);
  void DestroyBanner(const std::string& adUnitId);
  // The banner on screen (loaded and not hidden), if any.
  std::optional<std::string> VisibleBanner() const;

  struct Showing
  {
    AdKind kind;
    std::string adUnitId;
    float remainingSeconds; // until it has played to the end (0 once it has)
    bool rewarded;          // the reward has been paid
  };
  // The full-screen ad on screen, if any.
  const std::optional<Showing>& showing() const { return _showing; }

  engine::Event<> OnSdkInitialized;
  engine::Event<const ImpressionData&> OnImpressionTracked;
  AdEvents& Events(AdKind kind);

  // What was asked, for tests and the debug listing: "load interstitial ID", "show rewarded ID",...
  const std::vector<std::string>& calls() const { return _calls; }
  int CountCalls(const std::string& prefix) const;

  void OnInput() override;

private:
  struct Slot
  {
    explicit Slot(AdKind k) : kind(k) {}

    AdKind kind;
    bool loading = false;
    double loadDueAt = 0.0; // unscaled double-clock time the pending load answers at
    bool loaded = false;
    float loadedFor = 0.0f;
    bool bannerWanted = false; // banners: shown (load pending or on screen)
  };

  void Record(const std::string& what, AdKind kind, const std::string& id);
  void FinishLoad(const std::string& id, Slot& slot);
  void Impression(AdKind kind, const std::string& id);

  engine::Scene& _scene;
  AdMediationSimulation _sim;
  std::optional<MediationConfig> _config;
  bool _initialized = false;
  bool _initPending = false;
  std::optional<bool> _userConsent;
  std::optional<bool> _gdprApplicable;
  std::map<std::string, Slot> _slots; // by ad unit id
  std::optional<Showing> _showing;
  AdEvents _banner, _interstitial, _rewarded;
  std::vector<std::string> _calls;
};

} // namespace platform
