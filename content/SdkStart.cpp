#include "content/SdkStart.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/UISystem.h"
#include "platform/analytics/Analytics.h"
#include "vela/Vela.h"
#include "vela/core/PreferenceStorage.h"
#include "vela/http/RequestRunner.h"

namespace content
{
namespace
{
const char* const kRemoteValuesFile = "remote_values.json";

// Destroyed with the scene's systems, after every object: only then does the SDK drop the store.
class SdkStoreLease : public engine::FrameSystem
{
public:
  explicit SdkStoreLease(engine::Scene&) {}
  ~SdkStoreLease() override
  {
    if (_store && &vela::PreferenceStorage::Instance().Store() == _store)
      vela::PreferenceStorage::Instance().Use(nullptr);
  }
  void Hold(engine::PreferenceStore& store) { _store = &store; }

private:
  engine::PreferenceStore* _store = nullptr;
};

// The platform's remote configuration fetches from the stand-in's address with the SDK's HTTP
// runner: a JSON object of texts.
void UseRemoteValuesUrl(platform::Analytics& analytics, const std::string& url)
{
  analytics.SetFetchSource(
      [url](std::function<void(std::optional<platform::Analytics::Values>)> done)
      {
        vela::RequestRunner* runner = vela::RequestRunner::Instance();
        if (!runner)
          return done(std::nullopt);
        runner->Download(
            url,
            [done, url](std::vector<uint8_t> body)
            {
              platform::Analytics::Values values;
              std::string problem;
              if (engine::Json::FromJson(std::string(body.begin(), body.end()), values, &problem))
                return done(values);
              engine::Log::Warning("Remote values from " + url + " do not read: " + problem);
              done(std::nullopt);
            },
            [done] { done(std::nullopt); });
      });
}
} // namespace

void StartSdk(engine::Scene& scene, engine::PreferenceStore& store, const SdkSettings& settings)
{
  // The store is the scene's; the lease ends the SDK's use of it when the scene goes.
  vela::PreferenceStorage::Instance().Use(
      std::shared_ptr<engine::PreferenceStore>(&store, [](engine::PreferenceStore*) {}));
  scene.System<SdkStoreLease>().Hold(store);

  vela::VelaSettings::Use(settings.vela);
  scene.System<platform::NativeDevice>().Use(settings.device);
  platform::AdMediationSimulation ads = settings.ads;
  ads.autoClose = false;
  scene.System<platform::AdMediation>().Use(ads);

  auto& analytics = scene.System<platform::Analytics>();
  // The values activated in one run are where the next one starts.
  std::string keepError;
  if (!analytics.KeepActivatedValuesIn(scene.System<platform::NativeDevice>().PersistentDataPath() /
                                           kRemoteValuesFile,
                                       &keepError))
    engine::Log::Warning("Remote values: " + keepError + "; the built-in values apply");
  if (!settings.remoteValues.url.empty())
    UseRemoteValuesUrl(analytics, settings.remoteValues.url);
  else if (!settings.remoteValues.file.empty())
  {
    std::string error;
    if (!analytics.UseValuesFile(settings.remoteValues.file, &error))
      engine::Log::Warning("Remote values: " + error + "; the built-in values apply");
  }

  // The SDK's consent dialog is pressed by touches through the UISystem, which must see each
  // frame's touches: the input system is made first (systems run in creation order).
  engine::Input& input = scene.System<engine::Input>();
  scene.System<engine::ui::UISystem>().SetTouchProvider([&input] { return input.touches(); });
  vela::Vela::AutoInitialize(scene);
}

void FinishSdkRequests(engine::Scene& scene, int maxFrames)
{
  for (int i = 0; i < maxFrames; ++i)
  {
    vela::RequestRunner* runner = vela::RequestRunner::Registered();
    if (!runner || runner->InFlight() == 0)
      return;
    scene.Step();
    runner->WaitForActivity(20);
  }
}

} // namespace content
