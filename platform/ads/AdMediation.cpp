/*
 * Plays the part of an ad SDK with outcomes set by the simulation settings. A load only gets a due
 * time in its unit's slot; OnInput, run each frame, then raises what has come due: the
 * initialisation, load answers, expiries and the end of the ad on screen. Show and CloseShowing
 * raise their events within the call itself. State is changed before the matching event goes out,
 * since handlers may call back in to load, show, close or destroy, and no more than one
 * full-screen ad is up at a time.
 */
#include "platform/ads/AdMediation.h"

#include "engine/core/Log.h"

#include <functional>
#include <sstream>

namespace platform
{

const char* AdKindName(AdKind kind)
{
  switch (kind)
  {
  case AdKind::Banner:
    return "banner";
  case AdKind::Interstitial:
    return "interstitial";
  case AdKind::Rewarded:
    return "rewarded";
  }
  return "unknown";
}

AdBehaviour& AdMediationSimulation::For(AdKind kind)
{
  return kind == AdKind::Banner ? banner : kind == AdKind::Interstitial ? interstitial : rewarded;
}

const AdBehaviour& AdMediationSimulation::For(AdKind kind) const
{
  return const_cast<AdMediationSimulation&>(*this).For(kind);
}

bool ApplyAdSwitch(const std::string& text, AdMediationSimulation& sim, std::string* error)
{
  auto fail = [&](const std::string& why)
  {
    if (error)
      *error = "ad switch \"" + text + "\": " + why;
    return false;
  };
  const size_t colon = text.find(':');
  if (colon == std::string::npos)
    return fail("expected KIND:SWITCH (for example interstitial:nofill)");
  const std::string kindText = text.substr(0, colon);
  AdBehaviour* b = nullptr;
  for (AdKind k : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded})
    if (kindText == AdKindName(k))
      b = &sim.For(k);
  if (!b)
    return fail("unknown ad kind \"" + kindText + "\" (banner, interstitial, rewarded)");
  std::string name = text.substr(colon + 1);
  std::string value;
  // "interstitial:expire=30" splits into the kind, the name expire and the value 30, which ends up
  // in interstitial.expireSeconds.
  if (const size_t eq = name.find('='); eq != std::string::npos)
  {
    value = name.substr(eq + 1);
    name = name.substr(0, eq);
  }
  const bool flag =
      name == "nofill" || name == "loadfail" || name == "showfail" || name == "noreward";
  if (flag)
  {
    if (!value.empty())
      return fail("\"" + name + "\" takes no value");
    if (name == "nofill")
      b->fill = false;
    else if (name == "loadfail")
      b->loadFails = true;
    else if (name == "showfail")
      b->showFails = true;
    else
      b->closeWithoutReward = true;
    return true;
  }
  float* target = name == "expire"  ? &b->expireSeconds
                  : name == "delay" ? &b->loadSeconds
                  : name == "play"  ? &b->playSeconds
                                    : nullptr;
  if (!target)
    return fail("unknown switch \"" + name +
                "\" (nofill, loadfail, showfail, noreward, expire=S, delay=S, play=S)");
  std::istringstream in(value);
  // The classic locale reads 0.5 with a dot whatever the global locale is.
  in.imbue(std::locale::classic());
  float seconds = 0.0f;
  // The eof test rejects trailing text, so 3 passes and 3s fails. The field is written only after
  // these checks, so a bad value leaves the simulation as it was.
  if (value.empty() || !(in >> seconds) || !in.eof() || seconds < 0.0f)
    return fail("\"" + name + "\" needs a number of seconds >= 0");
  *target = seconds;
  return true;
}

AdEvents& AdMediation::Events(AdKind kind)
{
  return kind == AdKind::Banner         ? _banner
         : kind == AdKind::Interstitial ? _interstitial
                                        : _rewarded;
}

void AdMediation::Record(const std::string& what, AdKind kind, const std::string& id)
{
  _calls.push_back(what + " " + AdKindName(kind) + " " + id);
}

int AdMediation::CountCalls(const std::string& prefix) const
{
  int n = 0;
  // rfind from position 0 can match only at the start, so this tests a prefix; an empty prefix
  // counts every call.
  for (const auto& c : _calls)
    if (c.rfind(prefix, 0) == 0)
      ++n;
  return n;
}

void AdMediation::Initialize(MediationConfig config)
{
  _calls.push_back("initialize " + config.startupAdUnit);
  if (_config)
    return;
  _config = std::move(config);
  // Only a flag here: OnInput raises the event, which leaves the caller time to subscribe after
  // this call.
  _initPending = true;
}

void AdMediation::SetHasUserConsent(bool consent)
{
  // An optional without a value differs from both true and false, so the first answer counts as a
  // change even when it is a refusal.
  const bool changed = _userConsent != consent;
  _userConsent = consent;
  if (changed)
    OnConsentStatusChanged.Invoke(CurrentConsentStatus(), CanCollectPersonalInfo());
}

ConsentStatus AdMediation::CurrentConsentStatus() const
{
  if (!_userConsent)
    return ConsentStatus::Unknown;
  return *_userConsent ? ConsentStatus::Consented : ConsentStatus::Denied;
}

bool AdMediation::CanCollectPersonalInfo() const
{
  // Holds for no answer yet as well as for a refusal.
  if (_userConsent != true)
    return false;
  if (!_config)
    return true;
  const auto npa = _config->extras.find("npa");
  return npa == _config->extras.end() || npa->second != "1";
}

void AdMediation::Load(AdKind kind, const std::string& adUnitId)
{
  Record("load", kind, adUnitId);
  Slot& slot = _slots.try_emplace(adUnitId, Slot{kind}).first->second;
  slot.kind = kind;
  // Loading again gives up an ad already loaded and restarts the wait.
  slot.loaded = false;
  slot.loading = true;
  // A request at 10.0 s with a delay of 0.5 is answered in the first OnInput at or after 10.5.
  slot.loadDueAt = _scene.time().unscaledTimeAsDouble() + _sim.For(kind).loadSeconds;
}

bool AdMediation::IsReady(AdKind kind, const std::string& adUnitId) const
{
  auto it = _slots.find(adUnitId);
  return it != _slots.end() && it->second.kind == kind && it->second.loaded;
}

void AdMediation::Show(AdKind kind, const std::string& adUnitId)
{
  Record("show", kind, adUnitId);
  AdEventArgs args{adUnitId};
  auto it = _slots.find(adUnitId);
  const bool ready = it != _slots.end() && it->second.kind == kind && it->second.loaded;
  if (!ready || _sim.For(kind).showFails || _showing)
  {
    // A loaded ad is used up even when it fails to display or another is on screen, so the unit
    // needs a new Load.
    if (ready)
      it->second.loaded = false; // the network spent the ad
    args.error = !ready ? "no ad loaded" : _showing ? "another ad is showing" : "failed to display";
    Events(kind).DisplayFailed.Invoke(args);
    return;
  }
  it->second.loaded = false;
  _showing = Showing{kind, adUnitId, _sim.For(kind).playSeconds, false};
  Events(kind).Displayed.Invoke(args);
  Impression(kind, adUnitId);
}

void AdMediation::CloseShowing()
{
  if (!_showing)
    return;
  // Copied and cleared before Hidden goes out, so a handler can Show the next ad at once.
  const Showing closed = *_showing;
  _showing.reset();
  Record("close", closed.kind, closed.adUnitId);
  Events(closed.kind).Hidden.Invoke(AdEventArgs{closed.adUnitId});
}

void AdMediation::Destroy(const std::string& adUnitId)
{
  auto it = _slots.find(adUnitId);
  if (it == _slots.end())
    return;
  Record("destroy", it->second.kind, adUnitId);
  // An ad of this unit already on screen plays on, as _showing keeps its own copy of the id.
  _slots.erase(it);
}

void AdMediation::CreateBanner(const std::string& adUnitId, float maxWidth, float maxHeight)
{
  _calls.push_back("create banner " + adUnitId + " " + std::to_string(static_cast<int>(maxWidth)) +
                   "x" + std::to_string(static_cast<int>(maxHeight)));
  _slots.try_emplace(adUnitId, Slot{AdKind::Banner});
}

void AdMediation::ShowBanner(const std::string& adUnitId)
{
  Record("show", AdKind::Banner, adUnitId);
  Slot& slot = _slots.try_emplace(adUnitId, Slot{AdKind::Banner}).first->second;
  slot.bannerWanted = true;
  // A banner hidden after loading comes back without a new load, and one still loading keeps its
  // due time.
  if (!slot.loaded && !slot.loading)
  {
    slot.loading = true;
    slot.loadDueAt = _scene.time().unscaledTimeAsDouble() + _sim.banner.loadSeconds;
  }
}

void AdMediation::HideBanner(const std::string& adUnitId)
{
  Record("hide", AdKind::Banner, adUnitId);
  if (auto it = _slots.find(adUnitId); it != _slots.end())
    it->second.bannerWanted = false;
}

void AdMediation::DestroyBanner(const std::string& adUnitId)
{
  Destroy(adUnitId);
}

std::optional<std::string> AdMediation::VisibleBanner() const
{
  // Slots are ordered by id, so with several banners up the lowest id is returned.
  for (const auto& [id, slot] : _slots)
    if (slot.kind == AdKind::Banner && slot.loaded && slot.bannerWanted)
      return id;
  return std::nullopt;
}

void AdMediation::Impression(AdKind kind, const std::string& id)
{
  ImpressionData data;
  data.adUnitId = id;
  data.adFormat = kind == AdKind::Banner         ? "Banner"
                  : kind == AdKind::Interstitial ? "Fullscreen"
                                                 : "Rewarded Video";
  data.networkName = "Simulated";
  data.publisherRevenue = _sim.For(kind).revenue;
  std::ostringstream json;
  // Keeps the decimal point a dot, as JSON demands.
  json.imbue(std::locale::classic());
  json << R"({"ad_unit_id":")" << id << R"(","ad_format":")" << data.adFormat
       << R"(","network_name":"Simulated","publisher_revenue":)" << *data.publisherRevenue << "}";
  data.json = json.str();
  OnImpressionTracked.Invoke(data);
}

void AdMediation::FinishLoad(const std::string& id, Slot& slot)
{
  slot.loading = false;
  const AdBehaviour& b = _sim.For(slot.kind);
  AdEventArgs args{id};
  // loadFails wins over a missing fill when both are set. A banner that fails is no longer wanted,
  // so ShowBanner has to be called again before it can appear.
  if (b.loadFails || !b.fill)
  {
    args.error = b.loadFails ? "network error" : "no fill";
    if (slot.kind == AdKind::Banner)
      slot.bannerWanted = false;
    Events(slot.kind).LoadFailed.Invoke(args);
    return;
  }
  slot.loaded = true;
  slot.loadedFor = 0.0f;
  if (slot.kind == AdKind::Banner)
    args.height = 50.0f;
  // Read before Loaded is raised: a handler may destroy the unit, and `slot` would then refer to
  // an erased entry.
  const bool bannerShown = slot.kind == AdKind::Banner && slot.bannerWanted;
  Events(slot.kind).Loaded.Invoke(args);
  if (bannerShown)
  {
    Events(AdKind::Banner).Displayed.Invoke(AdEventArgs{id});
    Impression(AdKind::Banner, id);
  }
}

void AdMediation::OnInput()
{
  const float dt = _scene.time().unscaledDeltaTime();
  // A load answers at its due time whenever in a frame it was asked for (a load asked for from
  // an event raised here is not counted down in its own frame).
  const double now = _scene.time().unscaledTimeAsDouble();
  if (_initPending)
  {
    _initPending = false;
    _initialized = true;
    OnSdkInitialized.Invoke();
  }

  // Handlers may load, show or destroy units, so what is due is decided first and raised after.
  std::vector<std::string> loadsDone, expired;
  for (auto& [id, slot] : _slots)
  {
    if (slot.loading)
    {
      if (now >= slot.loadDueAt)
        loadsDone.push_back(id);
    }
    else if (slot.loaded && slot.kind != AdKind::Banner)
    {
      slot.loadedFor += dt;
      const float expire = _sim.For(slot.kind).expireSeconds;
      // A limit of 0 expires the ad on the frame after it loads; a negative one never does.
      if (expire >= 0.0f && slot.loadedFor >= expire)
        expired.push_back(id);
    }
  }
  // An earlier handler may have destroyed the unit, so each id is looked up again.
  for (const auto& id : loadsDone)
    if (auto it = _slots.find(id); it != _slots.end() && it->second.loading)
      FinishLoad(id, it->second);
  for (const auto& id : expired)
    if (auto it = _slots.find(id); it != _slots.end() && it->second.loaded)
    {
      it->second.loaded = false;
      Events(it->second.kind).Expired.Invoke(AdEventArgs{id});
    }

  // The end is handled once: the time then stays at 0 until the ad is closed.
  if (_showing && _showing->remainingSeconds > 0.0f)
  {
    _showing->remainingSeconds -= dt;
    if (_showing->remainingSeconds <= 0.0f)
    {
      _showing->remainingSeconds = 0.0f;
      if (_showing->kind == AdKind::Rewarded && !_sim.rewarded.closeWithoutReward)
      {
        // Set before the event, and the event raised before the automatic close, so the reward
        // goes out ahead of Hidden.
        _showing->rewarded = true;
        AdEventArgs args{_showing->adUnitId};
        args.rewardLabel = "coins";
        args.rewardAmount = 1;
        Events(AdKind::Rewarded).RewardReceived.Invoke(args);
      }
      if (_sim.autoClose)
        CloseShowing();
    }
  }
}

} // namespace platform
