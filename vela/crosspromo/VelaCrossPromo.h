#pragma once

#include "engine/core/Event.h"
#include "vela/core/AutoSingletonComponent.h"
#include "vela/crosspromo/CrossPromoMessages.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vela
{

struct RequestError;

// Cross promotion of the publisher's other games. Asks the cross-promotion service for the games
// to promote, skips those installed on the device, downloads the first remaining game's video
// into "VelaCrossVideos" in the persistent data folder and keeps it for up to 60 days; the
// CrossPromotionPanel plays it. The game ("Vela.CrossPromo", JSON) and the time it was stored
// ("Vela.CrossPromoCacheTime", Unix milliseconds as decimal text) are kept in the preference
// store.
//
// The service's answer names the video file: GameId (letters, digits, '_' and '-' only) and the
// extension of Url's path (one of kVideoExtensions). A game whose id or extension is anything
// else is refused with a warning and nothing is written; so no answer can reach a file outside
// the folder. Videos are written to a temporary file, synced and renamed into place.
//
// Set up (Awake) when first used: the SDK core creates it when both cross-promotion switches are
// on and a panel is in the scene, then calls Init.
class VelaCrossPromo : public AutoSingletonComponent<VelaCrossPromo>
{
public:
  static constexpr const char* kFolderName = "VelaCrossVideos";
  // 60 days: a cache exactly this old is still used.
  static constexpr int64_t kCacheMilliseconds = int64_t{60} * 24 * 60 * 60 * 1000;
  static constexpr const char* kVideoExtensions[] = {".mp4", ".webm", ".mkv", ".mov"};

  // Called when a video is ready to play (a cached one at Init, or a download just stored).
  engine::Event<> OnCrossPromotionReady;

  void Init(const std::string& advertisingId);

  // A video can be shown now: it was stored for the current game less than 60 days ago (and not
  // in the future), and after it was stored (or, for one stored by an earlier run, at Init) it
  // opened and its first frame decoded. No disk is read: the state is kept here.
  bool IsReady() const;
  // The check before a show: ready, and the video still opens and gives its first frame. One that
  // does not is deleted and fetched again, and the show does not happen.
  bool CheckBeforeShow();
  // Opens `file` and decodes its first frame; false with `problem` naming the file and the reason.
  static bool VideoPlays(const std::filesystem::path& file, std::string* problem);
  // The game being promoted; null when none is known.
  const GetCrossPromotionResponse* Game() const { return _promoGame ? &*_promoGame : nullptr; }
  const std::filesystem::path& BasePath() const { return _basePath; }
  // The current game's video file; empty when no game is known or its id or address is refused.
  std::filesystem::path VideoFile() const;

  // The video file of `game` in `basePath`; empty, with `problem` saying why, when its GameId or
  // the extension of its Url is not one this SDK writes.
  static std::filesystem::path VideoFileOf(const std::filesystem::path& basePath,
                                           const GetCrossPromotionResponse& game,
                                           std::string* problem = nullptr);
  // Letters, digits, '_' and '.' only, not empty: the only bundle ids a store address is built of.
  static bool IsPackageName(const std::string& bundleId);

  // Forgets the current game: its video file (through the same checked path) and both keys.
  void DeleteLocalData();

protected:
  void Awake() override;

private:
  void LoadCache();
  void RequestGames();
  // Deletes the current game and its video and, once Init ran, asks the service again.
  void FetchAgain();
  // The stored video opens and gives its first frame; one that does not is deleted and fetched
  // again (logged under `tag`).
  bool StoredVideoPlays(const char* tag);
  void OnGetCrossPromotionResponse(const std::vector<GetCrossPromotionResponse>& list);
  void OnGetCrossPromotionError(const RequestError& error);
  void OnVideoDownloadComplete(const std::vector<uint8_t>& bytes);
  void OnError();
  bool Expired() const;

  bool _videoInCache = false; // the current game's video is stored and plays
  bool _initialized = false;
  std::string _advertisingId;
  int64_t _lastCacheTime = 0;
  std::optional<GetCrossPromotionResponse> _promoGame;
  std::filesystem::path _basePath;
};

} // namespace vela
