/*
 * Runs cross promotion from the service's game list to the click on the panel. Init keeps a usable
 * stored game or asks the service, picks a game that is not installed, downloads its video and
 * becomes ready once that video plays; the panel then shows it and reports impression and click.
 * Preferences, video files and the device's package list are the state these steps share. Restart
 * replaces the scene but keeps the data dir, so a test can store something, restart and see what
 * the next run makes of it. Request counts add up over a test, so loops compare differences.
 */
#include "content/CrossPromoPanelBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/device/NativeDevice.h"
#include "platform/video/VideoPlayer.h"
#include "support/TestVideo.h"
#include "support/VelaFixture.h"
#include "vela/Vela.h"
#include "vela/core/Constants.h"
#include "vela/crosspromo/CrossPromotionPanel.h"
#include "vela/crosspromo/VelaCrossPromo.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace vela;
using testsupport::HttpCall;

namespace
{
// In milliseconds and standing still, so a cache age is exact to the millisecond.
constexpr int64_t kNow = 1'700'000'000'000;
const std::vector<std::string> kAllDefaultGames = {
    "com.stitchworks.dentalrush", "com.stitchworks.bonedoctor", "com.stitchworks.pawclinic",
    "com.stitchworks.eyecare"};

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::filesystem::path& file)
{
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Cross promotion against the services stand-in, over real HTTP, on a data dir of the test's own.
// The stand-in promotes its four default games unless a test sets others.
class CrossPromoTest : public testsupport::VelaFixture
{
protected:
  void SetUp() override
  {
    VelaFixture::SetUp();
    ASSERT_TRUE(_services.Start(_servicesDir.path(), ""));
    // The ports are known only once the services have started, so the settings are built after
    // Start.
    VelaSettings settings = testsupport::SettingsFor(_services.ports(), false, "");
    settings.UseCrossPromotion = true;
    VelaSettings::Use(settings);
    SetUnixTimeSource([] { return kNow; });
    Restart({"com.stitchworks.dentalrush", "com.stitchworks.bonedoctor"});
  }

  // A new run of the application on the same data dir, with these packages installed.
  void Restart(std::vector<std::string> installed)
  {
    // The data dir and the device belong to the scene, so both are set again after it has been
    // replaced. Objects of the earlier scene, such as a panel, have to be built anew.
    NewScene();
    scene().application().SetDataDir(_dataDir.path());
    platform::DeviceSimulation device;
    device.installedPackages = std::move(installed);
    Device().Use(device);
  }
  // Looked up on each call because Restart changes the scene behind it.
  platform::NativeDevice& Device() { return scene().System<platform::NativeDevice>(); }
  std::filesystem::path Folder() const { return _dataDir.path() / VelaCrossPromo::kFolderName; }

  void SetGames(const std::string& json)
  {
    ASSERT_EQ(HttpCall("POST", _services.Control("cross_promo"), json, "application/json").status,
              200);
  }
  static std::string Game(const std::string& id, const std::string& url,
                          const std::string& bundle = "com.example.game")
  {
    // The parts go into the JSON unescaped, so a quote or backslash in an argument would break it.
    return R"({"GameId":")" + id + R"(","Url":")" + url + R"(","AndroidBundleId":")" + bundle +
           R"(","GameName":"Game )" + id + R"(","Text":"Play )" + id +
           R"(!","ButtonText":"GO","Creative":"c1",)" +
           R"("ImpressionUrl":"{crosspromo}/track/impression?game=)" + id +
           R"(","ClickUrl":"{crosspromo}/track/click?game=)" + id + R"("})";
  }
  // A game stored by an earlier run, cached `age` ms ago, with `video` as its file (none when
  // empty).
  void StoreCached(const std::string& id, int64_t age, const std::string& video)
  {
    GetCrossPromotionResponse game;
    game.GameId = id;
    game.Url = "http://127.0.0.1/videos/" + id + ".mp4";
    game.AndroidBundleId = "com.example." + id;
    game.Text = "Play " + id;
    auto& prefs = PreferenceStorage::Instance();
    // Written straight to the preferences, past the checks a downloaded game goes through. The
    // storage must already be on the test's data dir.
    prefs.SetString(Constants::CrossPromotionData, engine::Json::ToJson(game));
    // A negative age gives a time in the future: -1 is stored as kNow + 1.
    prefs.SetString(Constants::CrossPromotionCacheTime, std::to_string(kNow - age));
    if (!video.empty())
    {
      std::filesystem::create_directories(Folder());
      std::ofstream(Folder() / (id + ".mp4"), std::ios::binary) << video;
    }
  }

  // Init as the SDK core calls it, and every request it makes answered.
  VelaCrossPromo& InitAndFinish()
  {
    VelaCrossPromo& promo = *VelaCrossPromo::Instance();
    promo.Init("ad-1");
    EXPECT_TRUE(PumpUntil([] { return RequestRunner::Instance()->InFlight() == 0; }));
    return promo;
  }
  int Requests(const std::string& endpoint) const { return _services.Requests(endpoint); }
  std::string Tracking() { return HttpCall("GET", _services.Control("tracking")).body; }
  std::string Events() { return HttpCall("GET", _services.Control("events")).body; }
  std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& dir)
  {
    // The iterator throws when `dir` does not exist, so callers need an existing directory.
    // Directories themselves are not listed, so an empty folder counts as no files.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
      if (!entry.is_directory())
        files.push_back(entry.path());
    return files;
  }

  testsupport::TempDir _servicesDir;
  testsupport::TempDir _dataDir;
  // Declared last and so destroyed first, while the directory it was started on still exists. That
  // directory is separate from _dataDir, so a file search there does not find the services' own
  // files.
  testsupport::ServicesProcess _services;
};
} // namespace

// The last age is 1,700,000,000,000 - 4,102,444,800,000 = -2,402,444,800,000; StoreCached
// subtracts it from kNow again and so stores 4,102,444,800,000.
TEST_F(CrossPromoTest, ACacheExactlySixtyDaysOldIsKeptAndOneMillisecondOlderIsDeleted)
{
  // A cache time later than now (a year 2100 value, a clock set back) counts as expired too.
  for (const auto& [age, kept] : {std::pair{VelaCrossPromo::kCacheMilliseconds, true},
                                  {VelaCrossPromo::kCacheMilliseconds + 1, false},
                                  {int64_t{-1}, false},
                                  {kNow - int64_t{4'102'444'800'000}, false}})
  {
    Restart({});
    StoreCached("kept", age, ReadAll(testsupport::TestVideo()));
    // Everything checked before InitAndFinish happens without Init, so an expired cache goes away
    // even when Init is never called.
    VelaCrossPromo& promo = *VelaCrossPromo::Instance();
    EXPECT_FALSE(promo.IsReady()) << "ready once Init has seen the stored video play";
    EXPECT_EQ(PreferenceStorage::Instance().HasKey(Constants::CrossPromotionData), kept);
    EXPECT_EQ(PreferenceStorage::Instance().HasKey(Constants::CrossPromotionCacheTime), kept);
    EXPECT_EQ(std::filesystem::exists(Folder() / "kept.mp4"), kept);

    // A kept cache is ready at once: Init asks the service nothing.
    int ready = 0;
    // Subscribed before Init so that the signal is not missed, and held in a variable for the rest
    // of the round.
    auto connection = promo.OnCrossPromotionReady.Subscribe([&] { ++ready; });
    const int asked = Requests("CrossPromo");
    InitAndFinish();
    EXPECT_EQ(Requests("CrossPromo") - asked, kept ? 0 : 1);
    EXPECT_EQ(ready, 1) << "a new video is fetched when the old one expired";
    EXPECT_TRUE(promo.IsReady()) << age;
  }
}

TEST_F(CrossPromoTest, TheFirstGameNotInstalledIsDownloadedAndStored)
{
  // A data dir given relative (--data-dir data) still gives the player an absolute file:// path.
  scene().application().SetDataDir(std::filesystem::relative(_dataDir.path()));
  VelaCrossPromo& promo = InitAndFinish();
  ASSERT_TRUE(promo.IsReady());
  EXPECT_EQ(promo.Game()->GameId, "pawclinic") << "the first two are installed";
  EXPECT_EQ(promo.VideoFile(), Folder() / "pawclinic.mp4");
  EXPECT_EQ(ReadAll(promo.VideoFile()), ReadAll(testsupport::TestVideo()));
  EXPECT_EQ(PreferenceStorage::Instance().GetString(Constants::CrossPromotionCacheTime),
            std::to_string(kNow));

  // Deleted behind the SDK's back: readiness is a state, not a file test on every query, and the
  // check before a show finds the file gone, clears it and fetches the video again.
  std::filesystem::remove(promo.VideoFile());
  EXPECT_TRUE(promo.IsReady());
  const int fetched = Requests("video");
  // The answer is false although a new download has begun: the call does not wait for it, so the
  // caller has to ask again later.
  EXPECT_FALSE(promo.CheckBeforeShow());
  EXPECT_FALSE(promo.IsReady());
  ASSERT_TRUE(PumpUntil([] { return RequestRunner::Instance()->InFlight() == 0; }));
  EXPECT_EQ(Requests("video"), fetched + 1);
  ASSERT_TRUE(promo.IsReady());
  EXPECT_TRUE(promo.CheckBeforeShow());
  // Expired during the run: not ready any more.
  SetUnixTimeSource([] { return kNow + VelaCrossPromo::kCacheMilliseconds + 1; });
  // The cache time was kNow, so the age is now one millisecond over the limit. Nothing but the
  // clock has changed, so IsReady looks at the time on each query.
  EXPECT_FALSE(promo.IsReady());
}

TEST_F(CrossPromoTest, WithEveryGameInstalledNothingIsDownloadedAndTheStoredGameIsRemoved)
{
  // One second old, so its age alone would not remove it.
  StoreCached("older", 1000, ""); // stored by an earlier run, its video gone
  Restart(kAllDefaultGames);
  engine::LogCapture log;
  VelaCrossPromo& promo = InitAndFinish();
  EXPECT_EQ(Requests("CrossPromo"), 1);
  EXPECT_EQ(Requests("video"), 0);
  EXPECT_FALSE(promo.IsReady());
  EXPECT_EQ(promo.Game(), nullptr);
  EXPECT_FALSE(PreferenceStorage::Instance().HasKey(Constants::CrossPromotionData));
  EXPECT_FALSE(PreferenceStorage::Instance().HasKey(Constants::CrossPromotionCacheTime));
  EXPECT_TRUE(log.Contains("[WARN]Vela/OnGetCrossPromotionResponse: Tried to show cross promo, "
                           "but either there are no adverts or this device has all of them "
                           "installed."));
}

TEST_F(CrossPromoTest, AGameWhoseIdOrAddressIsNotAPlainVideoFileWritesNothing)
{
  // Five bad ids with a good address come first, then three good ids whose address does not end in
  // a .mp4 file name; in "videos.mp4/clip" only the folder has the ending. The last game is well
  // formed, but its video does not exist.
  const std::string video = "{crosspromo}/videos/testcard.mp4";
  for (const std::string& game :
       {Game("../escape", video), Game("/tmp/absolute", video), Game("a/b", video), Game("", video),
        Game("dots..", video), Game("ok", "{crosspromo}/videos/testcard.sh"),
        Game("ok", "{crosspromo}/videos/testcard"), Game("ok", "{crosspromo}/videos.mp4/clip"),
        Game("missing", "{crosspromo}/videos/missing.mp4")})
  {
    Restart({});
    SetGames("[" + game + "]");
    VelaCrossPromo& promo = InitAndFinish();
    EXPECT_FALSE(promo.IsReady()) << game;
    EXPECT_FALSE(PreferenceStorage::Instance().HasKey(Constants::CrossPromotionData)) << game;
    // Searches the whole data dir and not just Folder(), because "../escape" would land one level
    // above it.
    EXPECT_TRUE(FilesIn(_dataDir.path()).empty()) << game;
  }
  // The sum over all nine rounds, since the services run on through the restarts.
  EXPECT_EQ(Requests("video"), 1) << "only the well-formed, missing video was asked for";
  EXPECT_FALSE(std::filesystem::exists(_dataDir.path() / "escape.mp4"));

  // A stored game from before the check: deleting it uses the same checked path.
  std::ofstream(_dataDir.path() / "escape.mp4") << "not the SDK's";
  GetCrossPromotionResponse stored;
  stored.GameId = "../escape";
  stored.Url = "http://127.0.0.1/v.mp4";
  PreferenceStorage::Instance().SetString(Constants::CrossPromotionData,
                                          engine::Json::ToJson(stored));
  Restart({});
  VelaCrossPromo::Instance()->DeleteLocalData();
  // Folder() / "../escape.mp4" would name this very file. The stored record is still removed, even
  // though its file name is refused.
  EXPECT_TRUE(std::filesystem::exists(_dataDir.path() / "escape.mp4"));
  EXPECT_FALSE(PreferenceStorage::Instance().HasKey(Constants::CrossPromotionData));
}

TEST_F(CrossPromoTest, ThePanelPlaysTheVideoAndItsImpressionAndClickReachTheStandIn)
{
  CrossPromotionPanel& panel = content::BuildCrossPromotionPanel(scene());
  Pump(1);
  VelaCrossPromo& promo = InitAndFinish();
  ASSERT_TRUE(promo.IsReady());
  int started = 0;
  auto connection = panel.Player->OnStarted.Subscribe([&] { ++started; });
  auto* box = panel.Image->object().GetComponent<engine::ui::RectTransform>();
  // Sized before Show, because showing the video narrows this same rectangle to the picture's
  // aspect.
  box->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, 400.0f);
  box->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, 400.0f);
  panel.Show();
  ASSERT_TRUE(PumpUntil([&] { return started == 1; }, 20));
  EXPECT_TRUE(panel.IsShown());
  EXPECT_EQ(panel.HeadlineText->text, "Heal every pet in town in Paw Clinic!");
  EXPECT_EQ(panel.ButtonText->text, "PLAY NOW");
  ASSERT_EQ(panel.Image->texture, panel.Player->texture());
  EXPECT_EQ(panel.Image->texture->width(), testsupport::kTestVideoWidth);
  // Drawn at its aspect inside the video's square box: bars left and right.
  const engine::Vec2 fitted =
      panel.Image->object().GetComponent<engine::ui::RectTransform>()->size();
  // The height fills the box and the width follows the aspect: a video half as wide as high would
  // get 200 by 400.
  EXPECT_NEAR(fitted.y, 400.0f, 0.01f);
  EXPECT_NEAR(fitted.x, 400.0f * testsupport::kTestVideoWidth / testsupport::kTestVideoHeight,
              0.01f);
  Pump(60);
  EXPECT_EQ(panel.Player->framesShown(), 25) << "one second of video";

  panel.OnPlayClick();
  ASSERT_TRUE(PumpUntil([] { return RequestRunner::Instance()->InFlight() == 0; }));
  EXPECT_EQ(Device().openedUrls(),
            std::vector<std::string>{"market://details?id=com.stitchworks.pawclinic"});
  // The exact text also proves the order, impression before click, and that each was sent once.
  EXPECT_EQ(Tracking(), R"([{"kind":"impression","game":"pawclinic"},)"
                        R"({"kind":"click","game":"pawclinic"}])");
  const std::string events = Events();
  for (const char* type : {R"("event_type":"cross_promo_impression")",
                           R"("event_type":"cross_promo_click")", R"("value":"pawclinic")"})
    EXPECT_NE(events.find(type), std::string::npos) << type;

  panel.Hide();
  EXPECT_FALSE(panel.IsShown());
  EXPECT_FALSE(panel.Player->IsPlaying());
}

TEST_F(CrossPromoTest, ABundleIdThatIsNotAPackageNameOpensNothing)
{
  CrossPromotionPanel& panel = content::BuildCrossPromotionPanel(scene());
  for (const char* bundle : {"com.x&id=evil", "market://details?id=x", "com x", "", "com.x/../y"})
  {
    SetGames("[" + Game("g", "{crosspromo}/videos/testcard.mp4", bundle) + "]");
    // A bad bundle id does not stop the download; it is refused at the click.
    ASSERT_TRUE(InitAndFinish().IsReady()) << bundle;
    panel.OnPlayClick();
    EXPECT_TRUE(Device().openedUrls().empty()) << bundle;
    // Without this the next round would keep the stored game and not ask the service for the new
    // bundle id.
    VelaCrossPromo::Instance()->DeleteLocalData();
  }
  // The accepting side of the check: an underscore and a digit are allowed.
  EXPECT_TRUE(VelaCrossPromo::IsPackageName("com.stitchworks.paw_clinic2"));
}

TEST_F(CrossPromoTest, ShowWithoutTheVideoOnDiskDoesNothing)
{
  CrossPromotionPanel& panel = content::BuildCrossPromotionPanel(scene());
  Pump(1);
  engine::LogCapture log;
  panel.Show(); // nothing stored
  StoreCached("gone", 1000, "");
  Restart({});
  // Restart has replaced the scene, so the second attempt needs a panel of its own.
  CrossPromotionPanel& again = content::BuildCrossPromotionPanel(scene());
  Pump(1);
  again.Show(); // the game is stored, its file is not there
  Pump(5);
  EXPECT_FALSE(again.IsShown());
  EXPECT_TRUE(again.Player->url().empty());
  EXPECT_FALSE(log.Contains("Showing Cross Promotion panel"));
}

TEST_F(CrossPromoTest, AStoredVideoThatDoesNotPlayIsDeletedAndFetchedAgain)
{
  const std::string video = ReadAll(testsupport::TestVideo());
  // "zeroed" keeps the real file's size and "truncated" its first half, so neither the length nor
  // the start of the file is enough to tell; the video has to be played.
  for (const auto& [name, bytes] :
       {std::pair<std::string, std::string>{"garbage", std::string(3000, 'x')},
        {"zeroed", std::string(video.size(), '\0')},
        {"truncated", video.substr(0, video.size() / 2)},
        {"empty", ""}})
  {
    SCOPED_TRACE(name);
    Restart({});
    StoreCached("broken", 1000, bytes);
    // Restarted once more so that the new run finds the broken game as something an earlier one
    // left behind.
    Restart({});
    VelaCrossPromo& promo = *VelaCrossPromo::Instance();
    EXPECT_FALSE(promo.IsReady());
    const int fetched = Requests("video");
    engine::LogCapture log;
    InitAndFinish();
    EXPECT_TRUE(log.Contains("does not play")) << "the reason is logged";
    EXPECT_EQ(Requests("video"), fetched + 1);
    ASSERT_TRUE(promo.IsReady());
    // The replacement has another id and so another file name; the old file is not overwritten and
    // has to be deleted, as the next check shows.
    EXPECT_EQ(promo.Game()->GameId, "dentalrush") << "nothing is installed";
    EXPECT_FALSE(std::filesystem::exists(Folder() / "broken.mp4"));
    EXPECT_EQ(ReadAll(promo.VideoFile()), video);
    promo.DeleteLocalData();
  }
}

TEST_F(CrossPromoTest, ADownloadThatDoesNotPlayIsNeverReady)
{
  // A stand-in whose promoted video is not one.
  testsupport::TempDir videos, servicesDir;
  std::ofstream(videos.path() / "testcard.mp4", std::ios::binary) << std::string(2000, 'z');
  testsupport::ServicesProcess services;
  ASSERT_TRUE(services.Start(servicesDir.path(), "", {"--videos", videos.path().string()}));
  VelaSettings settings = testsupport::SettingsFor(services.ports(), false, "");
  settings.UseCrossPromotion = true;
  VelaSettings::Use(settings);
  Restart({});
  VelaCrossPromo& promo = InitAndFinish();
  // Asked of the local `services`; the fixture's Requests would count for _services, which these
  // settings no longer point to.
  EXPECT_EQ(services.Requests("video"), 1);
  EXPECT_FALSE(promo.IsReady());
  EXPECT_FALSE(PreferenceStorage::Instance().HasKey(Constants::CrossPromotionData));
  // Folder() has to exist for this search, and nothing may remain in it, not even a partial
  // download.
  EXPECT_TRUE(FilesIn(Folder()).empty());
}

TEST_F(CrossPromoTest, AVideoThatDoesNotDecodeHidesThePanelWithoutAnImpression)
{
  CrossPromotionPanel& panel = content::BuildCrossPromotionPanel(scene());
  Pump(1);
  VelaCrossPromo& promo = InitAndFinish();
  ASSERT_TRUE(promo.IsReady());
  engine::LogCapture log;
  panel.Show();
  // The panel counts as shown before the player has opened the file, which leaves room to damage
  // it before the next frames are pumped.
  EXPECT_TRUE(panel.IsShown());
  // Damaged between the check and the player's opening.
  std::ofstream(promo.VideoFile(), std::ios::binary) << std::string(3000, 'x');
  Pump(5);
  EXPECT_FALSE(panel.IsShown());
  EXPECT_TRUE(log.Contains(
      "[WARN]Vela/OnVideoError: VideoPlayer: error: " + promo.VideoFile().string() + ": "));
  // The impression depends on the video and not on Show: the panel was up, yet nothing was
  // tracked.
  EXPECT_EQ(Tracking(), "[]");
}

TEST_F(CrossPromoTest, TheSdkStartsCrossPromotionOnlyWithBothSwitchesAndAPanel)
{
  struct Case
  {
    bool settings, config, panel;
  };
  // All switches on, then each one off by itself. The first case needs a data dir without a stored
  // game, because a kept one would make Init ask nothing and the count would be 0.
  for (const Case c : {Case{true, true, true}, Case{false, true, true}, Case{true, false, true},
                       Case{true, true, false}})
  {
    Restart({});
    VelaSettings settings = VelaSettings::Current();
    settings.UseCrossPromotion = c.settings;
    VelaSettings::Use(settings);
    ASSERT_EQ(
        HttpCall("POST", _services.Control("game_config"),
                 c.config ? R"({"use_cross_promotion":true})" : R"({"use_cross_promotion":false})",
                 "application/json")
            .status,
        200);
    if (c.panel)
      content::BuildCrossPromotionPanel(scene());
    const int asked = Requests("CrossPromo");
    Vela::AutoInitialize(scene());
    // No request in flight is not enough by itself, as that also holds before the first one is
    // sent; a registered Vela with its config shows that the start has got that far.
    ASSERT_TRUE(PumpUntil(
        []
        {
          const Vela* vela = Vela::Registered();
          return vela && vela->Config() && RequestRunner::Instance()->InFlight() == 0;
        }));
    EXPECT_EQ(Requests("CrossPromo") - asked, c.settings && c.config && c.panel ? 1 : 0)
        << c.settings << c.config << c.panel;
  }
}
