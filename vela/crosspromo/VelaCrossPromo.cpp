/*
 * Keeps one promoted game with its video on disk and decides when it may be shown. Awake restores
 * the game and its time from the preference store and drops them when expired; Init then either
 * tests the stored video or asks the service. An answer passes through
 * OnGetCrossPromotionResponse, a download and OnVideoDownloadComplete, and a failure on that way
 * ends in DeleteLocalData. _promoGame, _videoInCache and _lastCacheTime belong together: a video
 * is ready only with the flag set and the time not expired. Awake must run before Init, because it
 * sets the _basePath that video paths are built from.
 */
#include "vela/crosspromo/VelaCrossPromo.h"

#include "engine/core/Scene.h"
#include "engine/storage/DurableFile.h"
#include "platform/device/NativeDevice.h"
#include "platform/video/VideoDecoder.h"
#include "vela/core/Clock.h"
#include "vela/core/Constants.h"
#include "vela/core/Device.h"
#include "vela/core/Log.h"
#include "vela/core/PreferenceStorage.h"
#include "vela/core/VelaSettings.h"
#include "vela/core/Version.h"
#include "vela/http/RequestRunner.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace vela
{
namespace
{
bool AllOf(const std::string& text, bool (*allowed)(char))
{
  // std::all_of is true for an empty range, so the empty text has to be refused separately.
  return !text.empty() && std::all_of(text.begin(), text.end(), allowed);
}

bool IdCharacter(char c)
{
  // The cast matters: std::isalnum is undefined for negative values, which a plain char can hold
  // for non-ASCII bytes.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

bool PackageCharacter(char c)
{
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

// The extension of the address's path (query and fragment left out), in lower case; empty when
// its last segment has none.
std::string UrlExtension(const std::string& url)
{
  // For "/v/Clip.MP4?x=1" this leaves "/v/Clip.MP4", the last segment is "Clip.MP4" and the result
  // ".mp4".
  std::string path = url.substr(0, url.find_first_of("?#"));
  if (const size_t scheme = path.find("://"); scheme != std::string::npos)
  {
    // Scheme and host are cut off, so that the dots of a host name are not taken for an extension
    // when the address has no path.
    const size_t slash = path.find('/', scheme + 3);
    path = slash == std::string::npos ? std::string() : path.substr(slash);
  }
  // Without any slash find_last_of gives npos, and npos + 1 wraps to 0: the whole text is then the
  // segment.
  const std::string segment = path.substr(path.find_last_of('/') + 1);
  const size_t dot = segment.find_last_of('.');
  if (dot == std::string::npos)
    return {};
  std::string extension = segment.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

std::optional<int64_t> ParseTime(const std::string& text)
{
  int64_t value = 0;
  const char* end = text.data() + text.size();
  // The whole text must be a number that fits: "1700x" stops before the end and is refused, and a
  // value beyond 64 bits comes back as an error.
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end || text.empty())
    return std::nullopt;
  return value;
}
} // namespace

std::filesystem::path VelaCrossPromo::VideoFileOf(const std::filesystem::path& basePath,
                                                  const GetCrossPromotionResponse& game,
                                                  std::string* problem)
{
  const auto refuse = [&](const std::string& why)
  {
    if (problem)
      *problem = why;
    return std::filesystem::path();
  };
  // The allowed characters include neither '.' nor a slash, so the id can't name another folder.
  // Id "g1" with an address ending in "/a/b.WEBM" gives "g1.webm": only the extension is taken
  // from the address.
  if (!AllOf(game.GameId, &IdCharacter))
    return refuse("GameId \"" + game.GameId +
                  "\" is not a file name of letters, digits, '_' and '-'");
  const std::string extension = UrlExtension(game.Url);
  if (std::find(std::begin(kVideoExtensions), std::end(kVideoExtensions), extension) ==
      std::end(kVideoExtensions))
    return refuse("Url \"" + game.Url +
                  "\" does not end in a video file (.mp4, .webm, .mkv, .mov)");
  return basePath / (game.GameId + extension);
}

bool VelaCrossPromo::IsPackageName(const std::string& bundleId)
{
  return AllOf(bundleId, &PackageCharacter);
}

void VelaCrossPromo::Awake()
{
  AutoSingletonComponent::Awake();
  // An instance that is not the registered one stops here; going on, it could delete the stored
  // game and the keys that the registered one relies on.
  if (!IsRegisteredInstance())
    return;
  _basePath = scene().System<platform::NativeDevice>().PersistentDataPath() / kFolderName;
  std::error_code ec;
  std::filesystem::create_directories(_basePath, ec);
  if (ec)
    Log::Instance().Error(_basePath.string() + " cannot be made (" + ec.message() + ")", "Awake");
  LoadCache();
  Log& log = Log::Instance();
  // When LoadCache found no game, _lastCacheTime is still 0 and the age is the whole time since
  // 1970, so a first run also takes the deleting branch. No request is sent from here; that waits
  // for Init.
  if (!Expired())
    log.Debug("No requests will be made: cached Cross Promo video is ready to be played.", "Awake");
  else
  {
    log.Debug("Cache expired for cross promo, will be requesting a new one if necessary", "Awake");
    DeleteLocalData();
  }
}

void VelaCrossPromo::LoadCache()
{
  PreferenceStorage& prefs = PreferenceStorage::Instance();
  Log& log = Log::Instance();
  if (!prefs.HasKey(Constants::CrossPromotionData))
    return;
  const std::string text = prefs.GetString(Constants::CrossPromotionData);
  GetCrossPromotionResponse game;
  std::string problem;
  if (!engine::Json::FromJson(text, game, &problem))
  {
    const std::string aside = prefs.KeepAside(Constants::CrossPromotionData, text);
    log.Warn(std::string("Stored \"") + Constants::CrossPromotionData + "\" does not read (" +
                 problem + "); kept as \"" + aside + "\"",
             "Awake");
    return; // no cache time counts without its game: the data is deleted as expired
  }
  _promoGame = std::move(game);
  // A missing time gives no warning: it leaves _lastCacheTime at 0, which counts as expired. That
  // is the state left when a run ends after the game was stored but before its video was.
  const std::string time = prefs.GetString(Constants::CrossPromotionCacheTime);
  if (const std::optional<int64_t> parsed = ParseTime(time))
    _lastCacheTime = *parsed;
  else if (prefs.HasKey(Constants::CrossPromotionCacheTime))
    log.Warn(std::string("Stored \"") + Constants::CrossPromotionCacheTime + "\" is \"" + time +
                 "\", not a time in milliseconds: the cache counts as expired",
             "Awake");
  // Not ready yet: a stored video counts once Init has opened it and decoded its first frame.
  _videoInCache = false;
  log.Debug("Found cached cross promo video: " + _promoGame->GameId + " at " +
                std::to_string(_lastCacheTime),
            "Awake");
}

bool VelaCrossPromo::Expired() const
{
  // A time later than now (a clock set back, a damaged value) cannot vouch for the video's age.
  const int64_t now = UnixTimeMs();
  // The limit is 5,184,000,000 ms; an age of exactly that still passes, one millisecond more does
  // not.
  return _lastCacheTime > now || now - _lastCacheTime > kCacheMilliseconds;
}

bool VelaCrossPromo::VideoPlays(const std::filesystem::path& file, std::string* problem)
{
  platform::VideoDecoder decoder;
  std::string error;
  // Decoding is tried only after a successful open, and any result other than a frame counts as
  // not playing.
  const bool plays = decoder.Open(file, &error) &&
                     decoder.DecodeNext(&error) == platform::VideoDecoder::Result::Frame;
  if (!plays && problem)
    *problem = error;
  return plays;
}

bool VelaCrossPromo::CheckBeforeShow()
{
  // The order matters: while a download is under way IsReady is false, so the file is not opened
  // and the game being fetched is not deleted for lacking a video.
  return IsReady() && StoredVideoPlays("CheckBeforeShow");
}

bool VelaCrossPromo::StoredVideoPlays(const char* tag)
{
  const std::filesystem::path file = VideoFile();
  std::string problem;
  if (VideoPlays(file, &problem))
    return true;
  Log::Instance().Warn("Stored cross promo video " + file.string() + " does not play (" + problem +
                           "): it is deleted and fetched again",
                       tag);
  // The current game is gone after this call, so pointers obtained earlier from Game() must not be
  // used once this method returns false.
  FetchAgain();
  return false;
}

void VelaCrossPromo::FetchAgain()
{
  // Deleting comes first, so that it can't wipe out what the new request brings. Before Init there
  // is no advertising id to send, and the request is left to Init.
  DeleteLocalData();
  if (_initialized)
    RequestGames();
}

std::filesystem::path VelaCrossPromo::VideoFile() const
{
  return _promoGame ? VideoFileOf(_basePath, *_promoGame) : std::filesystem::path();
}

bool VelaCrossPromo::IsReady() const
{
  // A state kept by this object (the menu asks every frame): set when the video is stored and
  // plays, cleared when it expires or a show finds it gone.
  return _videoInCache && !Expired();
}

void VelaCrossPromo::Init(const std::string& advertisingId)
{
  Log& log = Log::Instance();
  log.Debug("Initializing Cross Promotion..", "Init");
  _initialized = true;
  _advertisingId = advertisingId;
  // A video stored by an earlier run is ready once it opens and its first frame decodes; one that
  // does not is deleted and fetched again.
  if (_promoGame && !Expired() && !VideoFile().empty())
  {
    // StoredVideoPlays has already asked the service again when it fails, with _initialized set
    // above; the return below therefore covers both outcomes and avoids a second request.
    if (StoredVideoPlays("Init"))
    {
      _videoInCache = true;
      OnCrossPromotionReady.Invoke();
    }
    return;
  }
  RequestGames();
}

void VelaCrossPromo::RequestGames()
{
  const engine::Application& app = scene().application();
  GetCrossPromotionRequest request;
  request.AppVersion = app.version;
  request.BundleId = app.bundleId;
  request.DeviceId = Device::Current().deviceId;
  request.OrvoId = VelaSettings::Current().OrvoGameId;
  request.Locale = Device::Current().locale;
  request.SdkVersion = Version::Number;
  request.UserAdvertisingId = _advertisingId;

  RequestRunner* runner = RequestRunner::Instance();
  if (!runner)
    return;
  // The answer can come after this component is gone, so the callbacks hold a Ref and test it
  // instead of capturing `this`.
  engine::Ref<VelaCrossPromo> self(this);
  runner->Post<GetCrossPromotionRequest, std::vector<GetCrossPromotionResponse>>(
      RequestType::CrossPromo, request, false,
      [self](const std::vector<GetCrossPromotionResponse>* list)
      {
        // A null list is handled as an empty one, which ends in DeleteLocalData.
        if (VelaCrossPromo* promo = self.Get())
          promo->OnGetCrossPromotionResponse(list ? *list
                                                  : std::vector<GetCrossPromotionResponse>{});
      },
      [self](const RequestError& error)
      {
        if (VelaCrossPromo* promo = self.Get())
          promo->OnGetCrossPromotionError(error);
      });
}

void VelaCrossPromo::OnGetCrossPromotionResponse(const std::vector<GetCrossPromotionResponse>& list)
{
  const char* tag = "OnGetCrossPromotionResponse";
  Log& log = Log::Instance();
  log.Info("Got " + std::to_string(list.size()) + " Cross Promotion ads:", tag);
  const auto& device = scene().System<platform::NativeDevice>();
  // These pointers lead into `list` and hold only within this call. The service's order is kept:
  // of A (installed), B and C, B is taken.
  std::vector<const GetCrossPromotionResponse*> remaining;
  for (const GetCrossPromotionResponse& game : list)
  {
    if (device.IsPackageInstalled(game.AndroidBundleId))
      log.Debug("Skipping installed app " + game.GameName + " (" + game.AndroidBundleId + ")", tag);
    else
      remaining.push_back(&game);
  }
  if (remaining.empty())
  {
    log.Warn("Tried to show cross promo, but either there are no adverts or this device has all "
             "of them installed.",
             tag);
    DeleteLocalData();
    return;
  }
  // Only this game is tried; if it is refused below, the rest of the list is not looked at.
  const GetCrossPromotionResponse& game = *remaining.front();
  // Checked before anything is stored or fetched: the answer names the file.
  std::string problem;
  if (VideoFileOf(_basePath, game, &problem).empty())
  {
    log.Warn("Refused cross promo game " + game.GameName + ": " + problem, tag);
    DeleteLocalData();
    return;
  }
  log.Debug("Setting current cross promo game to " + game.GameName + " (" + game.GameId + ")", tag);
  _promoGame = game;
  // The new game has no video yet, so IsReady has to stay false until the download has been stored
  // and tested.
  _videoInCache = false;
  PreferenceStorage::Instance().SetString(Constants::CrossPromotionData,
                                          engine::Json::ToJson(game));
  RequestRunner* runner = RequestRunner::Instance();
  if (!runner)
    return;
  engine::Ref<VelaCrossPromo> self(this);
  // The id is copied for the callbacks, because `game` refers into the list, which may no longer
  // exist when the download ends.
  const std::string gameId = game.GameId;
  // An answer for a game that is no longer the current one (its data was deleted since) is
  // dropped.
  const auto current = [self, gameId]() -> VelaCrossPromo*
  {
    VelaCrossPromo* promo = self.Get();
    return promo && promo->_promoGame && promo->_promoGame->GameId == gameId ? promo : nullptr;
  };
  runner->Download(
      game.Url,
      [current](std::vector<uint8_t> bytes)
      {
        if (VelaCrossPromo* promo = current())
          promo->OnVideoDownloadComplete(bytes);
      },
      [current]
      {
        if (VelaCrossPromo* promo = current())
          promo->OnError();
      });
}

void VelaCrossPromo::OnGetCrossPromotionError(const RequestError&)
{
  Log::Instance().Debug("Cross Promotion returned error!", "OnGetCrossPromotionError");
  DeleteLocalData();
}

void VelaCrossPromo::OnVideoDownloadComplete(const std::vector<uint8_t>& bytes)
{
  Log::Instance().Info("Download success!", "OnVideoDownloadComplete");
  const std::filesystem::path file = VideoFile();
  std::string problem;
  // The path is tested first, so nothing is written without a valid file name.
  if (file.empty() ||
      !engine::WriteFileDurably(
          file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
          &problem))
  {
    Log::Instance().Warn("The cross promo video could not be stored: " + problem,
                         "OnVideoDownloadComplete");
    OnError();
    return;
  }
  // Stored is not yet ready: the video must open and give its first frame.
  if (!VideoPlays(file, &problem))
  {
    Log::Instance().Warn("The downloaded cross promo video does not play: " + problem,
                         "OnVideoDownloadComplete");
    OnError();
    return;
  }
  // Flag and time are both set before the event is raised, because a subscriber that calls IsReady
  // at once needs both: with the time still 0 the video would count as expired.
  _videoInCache = true;
  _lastCacheTime = UnixTimeMs();
  PreferenceStorage::Instance().SetString(Constants::CrossPromotionCacheTime,
                                          std::to_string(_lastCacheTime));
  OnCrossPromotionReady.Invoke();
}

// Common end for a failed download, a failed write and a video that does not play; in the last
// case it also removes the file just written. No new request is made here.
void VelaCrossPromo::OnError()
{
  Log::Instance().Warn("Error downloading cross promo video", "OnError");
  DeleteLocalData();
}

void VelaCrossPromo::DeleteLocalData()
{
  // The path is worked out from _promoGame, so it must be taken before the reset below, or the
  // file would stay behind.
  const std::filesystem::path file = VideoFile();
  if (!file.empty())
  {
    std::error_code ec;
    // A file that does not exist is no error for std::filesystem::remove, so a game whose video
    // never arrived gives no warning.
    std::filesystem::remove(file, ec);
    if (ec)
      Log::Instance().Warn(file.string() + " could not be deleted (" + ec.message() + ")",
                           "DeleteLocalData");
  }
  PreferenceStorage& prefs = PreferenceStorage::Instance();
  for (const char* key : {Constants::CrossPromotionData, Constants::CrossPromotionCacheTime})
    if (prefs.HasKey(key))
      prefs.Delete(key);
  _promoGame.reset();
  _videoInCache = false;
  // Zero makes Expired() true, which matches having no game.
  _lastCacheTime = 0;
}

} // namespace vela
