// The desktop window: SDL2 with an OpenGL 3.3 core context, the scene drawn by GlRenderer and
// the UI by UiPainter through Dear ImGui. Registers itself as the program's window at start-up.

#include "app/DataDir.h"
#include "app/GameStart.h"
#include "app/InputRecord.h"
#include "app/frontend/AdOverlay.h"
#include "app/frontend/FrameTimes.h"
#include "app/frontend/GlRenderer.h"
#include "app/frontend/MouseTouch.h"
#include "app/frontend/PickingDebugAids.h"
#include "app/frontend/Screenshot.h"
#include "app/frontend/ShavingDebugAids.h"
#include "app/frontend/UiPainter.h"
#include "app/frontend/UrlOpener.h"
#include "app/frontend/Viewport.h"
#include "app/frontend/Window.h"
#include "app/frontend/WindowBot.h"
#include "content/GameSceneBuilder.h"
#include "engine/core/Event.h"
#include "engine/input/Input.h"
#include "engine/input/PointerTouchSource.h"
#include "engine/input/RecordingTouchSource.h"
#include "engine/render/Screen.h"
#include "engine/ui/UISystem.h"
#include "game/core/BaseGameplayStage.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/core/GameplayController.h"
#include "platform/ads/AdMediation.h"
#include "platform/device/NativeDevice.h"
#include "vela/ads/VelaAds.h"
#include "vela/consent/GDPRUI.h"

#include <GL/glew.h>
#include <SDL.h>
#include <algorithm>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <imgui.h>
#include <memory>
#include <ostream>
#include <string>

namespace app
{
namespace
{
// Frames are paced to the engine's fixed step when the display does not pace them itself.
constexpr double kFramePeriod = 1.0 / 60.0;
// Letterbox bars and the game area before any camera draws.
constexpr engine::Vec4 kBarColor{0.06f, 0.07f, 0.09f, 1.0f};
constexpr engine::Vec4 kEmptyScreen{0.10f, 0.12f, 0.15f, 1.0f};
// An interactive frame never advances the game by more than this, so a stall (a window being
// dragged, a slow software renderer) slows the game down instead of making it jump.
constexpr float kLongestStep = 1.0f / 15.0f;

// What is on screen, for the frame-time groups: the game state, and in gameplay the stage being
// played ("Gameplay/SewWoundGameplayStage"; the camera's flight to the wound counts as
// "Gameplay").
std::string FrameGroup(const content::GameScene& game)
{
  const GameManager* manager = game.gameManager.Get();
  if (!manager)
    return "None";
  std::string group(ToString(manager->CurrentGameState()));
  if (manager->CurrentGameState() != GameState::Gameplay)
    return group;
  const GameplayController* controller = game.gameplayController.Get();
  const BaseGameplayStage* stage = controller ? controller->ActiveGameplayStage() : nullptr;
  if (stage && stage->IsActive())
    group += "/" + stage->TypeName();
  return group;
}

gl::PixelRect ToPixels(const Viewport& viewport, int drawableHeight)
{
  gl::PixelRect r;
  r.x = static_cast<int>(std::lround(viewport.origin().x));
  r.width = std::max(1, static_cast<int>(std::lround(viewport.size().x)));
  r.height = std::max(1, static_cast<int>(std::lround(viewport.size().y)));
  r.y = drawableHeight - static_cast<int>(std::lround(viewport.origin().y)) - r.height;
  return r;
}

std::filesystem::path KeyScreenshotPath(const std::filesystem::path& dataDir, long frame)
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return dataDir / "screenshots" /
         ("stitchworks-" + std::string(stamp) + "-" + std::to_string(frame) + ".png");
}

// Testers' keys for the SDK's ads until the game shows its own: F6 shows or hides the banner, F7
// asks for an interstitial (past the display conditions), F8 for a rewarded video.
void TestAdKey(SDL_Keycode key)
{
  vela::VelaAds* ads = vela::VelaAds::Registered();
  if (!ads)
    return;
  if (key == SDLK_F6)
  {
    if (ads->IsBannerShowing())
      ads->HideBanner();
    else
      ads->ShowBanner({});
  }
  else if (key == SDLK_F7)
    ads->ShowInterstitial({}, true);
  else if (key == SDLK_F8)
    ads->ShowRewardedVideo({}, "FreeGold");
}

// Testers' key for the SDK's privacy settings until the debug options have their panel: F9 opens
// the consent dialog's settings panel.
void PrivacySettingsKey(SDL_Keycode key)
{
  if (key != SDLK_F9)
    return;
  if (vela::GDPRUI* dialog = vela::GDPRUI::Instance())
    dialog->ActivateSettingsPanel();
}

// SDL, the GL context, ImGui and the renderer, released in the reverse order of creation.
class Window
{
public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window()
  {
    _renderer.reset();
    if (_imguiGl)
      ImGui_ImplOpenGL3_Shutdown();
    if (_imguiSdl)
      ImGui_ImplSDL2_Shutdown();
    if (ImGui::GetCurrentContext())
      ImGui::DestroyContext();
    if (_context)
      SDL_GL_DeleteContext(_context);
    if (_window)
      SDL_DestroyWindow(_window);
    if (_sdl)
      SDL_Quit();
  }

  bool Open(engine::Vec2 screenSize, std::ostream& err)
  {
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0)
      return Fail(err, std::string("cannot start SDL video: ") + SDL_GetError());
    _sdl = true;

    SDL_Rect usable{};
    engine::Vec2 desktop(0.0f);
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
      desktop = engine::Vec2(static_cast<float>(usable.w), static_cast<float>(usable.h));
    const engine::Vec2 size = InitialWindowSize(screenSize, desktop);

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Smooth edges where the driver offers multisampling; a plain buffer otherwise, and on a
    // software renderer, where four samples a pixel cost more than they are worth.
    for (int samples : {4, 0})
    {
      SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
      SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
      _window = SDL_CreateWindow("stitchworks", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 static_cast<int>(size.x), static_cast<int>(size.y), flags);
      if (_window)
        _context = SDL_GL_CreateContext(_window);
      if (_context && (samples == 0 || !IsSoftwareRenderer()))
        break;
      if (_context)
        SDL_GL_DeleteContext(_context);
      if (_window)
        SDL_DestroyWindow(_window);
      _context = nullptr;
      _window = nullptr;
    }
    if (!_window || !_context)
      return Fail(err, std::string("cannot open an OpenGL 3.3 core window: ") + SDL_GetError());
    SDL_GL_MakeCurrent(_window, _context);
    SDL_GL_SetSwapInterval(1);

    glewExperimental = GL_TRUE;
    const GLenum glew = glewInit();
    // GLEW asks for the extension string the old way, which a core context answers with an error.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    if (glew != GLEW_OK)
      return Fail(err, std::string("cannot load OpenGL: ") +
                           reinterpret_cast<const char*>(glewGetErrorString(glew)));

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    painter.LoadFonts(io, err);
    _imguiSdl = ImGui_ImplSDL2_InitForOpenGL(_window, _context);
    _imguiGl = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!_imguiSdl || !_imguiGl)
      return Fail(err, "cannot start Dear ImGui's SDL2 and OpenGL 3 back ends");

    _renderer = std::make_unique<gl::GlRenderer>();
    std::string error;
    if (!_renderer->Init(error))
      return Fail(err, error);
    return true;
  }

  SDL_Window* sdl() const { return _window; }
  gl::GlRenderer& renderer() { return *_renderer; }
  UiPainter painter;

private:
  // Mesa's renderers that draw on the processor (what Xvfb and machines without a GPU give).
  static bool IsSoftwareRenderer()
  {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name ? name : "";
    for (const char* software : {"llvmpipe", "softpipe", "swrast"})
      if (renderer.find(software) != std::string::npos)
        return true;
    return false;
  }

  static bool Fail(std::ostream& err, const std::string& why)
  {
    err << "stitchworks play: " << why << "\n";
    return false;
  }

  bool _sdl = false;
  SDL_Window* _window = nullptr;
  SDL_GLContext _context = nullptr;
  bool _imguiSdl = false;
  bool _imguiGl = false;
  std::unique_ptr<gl::GlRenderer> _renderer;
};

// Hands SDL's mouse events to the first finger.
void HandleMouse(const SDL_Event& e, const Viewport& viewport, MouseTouch& mouse)
{
  const auto at = [](int x, int y)
  { return engine::Vec2(static_cast<float>(x), static_cast<float>(y)); };
  switch (e.type)
  {
  case SDL_MOUSEBUTTONDOWN:
    if (e.button.button == SDL_BUTTON_LEFT)
      mouse.Press(at(e.button.x, e.button.y), viewport);
    return;
  case SDL_MOUSEBUTTONUP:
    if (e.button.button == SDL_BUTTON_LEFT)
      mouse.Release(at(e.button.x, e.button.y), viewport);
    return;
  case SDL_MOUSEMOTION:
    mouse.Move(at(e.motion.x, e.motion.y), viewport);
    return;
  case SDL_WINDOWEVENT:
    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
      mouse.FocusLost();
    return;
  default:
    return;
  }
}

WindowOutcome RunSdlWindow(const Options& options, std::ostream& out, std::ostream& err)
{
  content::GameScene game = BuildGameForRun(options, err);
  if (!game.ok())
    return {true, 1};
  engine::Scene& scene = *game.scene;
  const engine::Vec2 screenSize = scene.System<engine::Screen>().size();

  Window window;
  if (!window.Open(screenSize, err))
    return {false, 1};

  scene.System<engine::ui::UISystem>().SetScreenSize(screenSize);
  window.painter.SetTextureSource(
      [&window](const std::shared_ptr<engine::Texture2D>& texture) -> void*
      {
        const GLuint id = window.renderer().UiTexture(texture);
        return id ? reinterpret_cast<void*>(static_cast<intptr_t>(id)) : nullptr;
      });
  // The bot reports state changes itself; a player's run gets the same lines from the window.
  std::unique_ptr<WindowBot> bot;
  std::unique_ptr<InputRecordWriter> record;
  std::unique_ptr<MouseTouch> mouse;
  engine::Connections connections;
  if (options.bot)
  {
    bot = std::make_unique<WindowBot>(game, options, out, err);
  }
  else
  {
    if (!options.recordFile.empty())
    {
      // The player's touches go into the record as the game reads them.
      std::string error;
      record = std::make_unique<InputRecordWriter>();
      if (!record->Open(options.recordFile, options, ResolveContentDir(options), error))
      {
        err << "stitchworks play: --record: " << error << "\n";
        return {true, 2};
      }
      auto& recording = scene.System<engine::Input>().UseSource<engine::RecordingTouchSource>(
          std::make_unique<engine::PointerTouchSource>(),
          [rec = record.get()](long frame, const std::vector<engine::Touch>& touches)
          { rec->Touches(frame, touches); });
      mouse =
          std::make_unique<MouseTouch>(static_cast<engine::PointerTouchSource&>(recording.inner()));
    }
    else
      mouse = std::make_unique<MouseTouch>(
          scene.System<engine::Input>().UseSource<engine::PointerTouchSource>());
    connections += game.gameManager->OnGameStateChanged.Subscribe(
        [&](GameState oldState, GameState newState)
        {
          out << "frame " << scene.time().frameCount() << ": state " << ToString(oldState) << " -> "
              << ToString(newState) << std::endl;
        });
  }
  // Runs that are watched or compared (a bot, screenshots at given frames) step the game exactly
  // as autoplay does, one fixed step per frame, so a frame number means the same every time.
  // A recorded run too: its record is played back one fixed step per frame.
  const bool fixedSteps = options.bot || !options.screenshots.empty() || record;

  long lastShotFrame = -1;
  for (const Screenshot& shot : options.screenshots)
    lastShotFrame = std::max(lastShotFrame, shot.frame);
  const bool measure = !options.frameTimesFile.empty();
  FrameTimes frameTimes;
  UrlOpener opener;
  const std::filesystem::path dataDir = ResolveDataDir(options);
  int failures = 0;
  bool cutShort = false;

  using Clock = std::chrono::steady_clock;
  Clock::time_point deadline = Clock::now();
  Clock::time_point previousStart = deadline;
  bool running = true;
  long framesShown = 0;
  // The level designer's drawing aids over the scene, toggled with F3.
  bool debugOverlay = false;
  for (long frame = 0; running; ++frame)
  {
    framesShown = frame + 1;
    const Clock::time_point frameStart = Clock::now();
    int windowWidth = 1, windowHeight = 1, drawableWidth = 1, drawableHeight = 1;
    SDL_GetWindowSize(window.sdl(), &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(window.sdl(), &drawableWidth, &drawableHeight);
    const Viewport pointerView({static_cast<float>(windowWidth), static_cast<float>(windowHeight)},
                               screenSize);
    const Viewport pixelView(
        {static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)}, screenSize);

    bool keyShot = false;
    // ImGui only paints here and is given no events: touches reach the game's own UI through the
    // engine, as on a phone.
    SDL_Event e;
    while (SDL_PollEvent(&e))
    {
      if (e.type == SDL_QUIT ||
          (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
        running = false;
      else if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_ESCAPE)
        running = false;
      else if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F12)
        keyShot = true;
      else if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F3)
        debugOverlay = !debugOverlay;
      else if (e.type == SDL_KEYDOWN && !e.key.repeat)
      {
        TestAdKey(e.key.keysym.sym);
        PrivacySettingsKey(e.key.keysym.sym);
      }
      // Losing and regaining the focus is the phone app going to the background and back.
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        scene.System<platform::NativeDevice>().SetApplicationPaused(true);
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        scene.System<platform::NativeDevice>().SetApplicationPaused(false);
      // A full-screen ad takes the mouse: only its close button answers, the game gets nothing.
      auto& ads = scene.System<platform::AdMediation>();
      if (ads.showing() && (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEMOTION ||
                            e.type == SDL_MOUSEBUTTONUP))
      {
        if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT)
        {
          PressAds(ads, screenSize,
                   pointerView.WindowToScreen(
                       {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
          // The close button goes into the record before the frame's step.
          if (record && !ads.showing())
            record->AdClose(std::max(0L, frame - 1));
        }
        continue;
      }
      if (mouse)
        HandleMouse(e, pointerView, *mouse);
    }
    if (mouse)
      mouse->Hold(pointerView);

    // Frame 0 shows the scene as built; every later frame is one step further.
    if (frame > 0)
    {
      if (bot)
        bot->BeforeStep();
      if (fixedSteps)
        scene.Step();
      else
        scene.Step(std::min(kLongestStep,
                            std::chrono::duration<float>(frameStart - previousStart).count()));
    }
    previousStart = frameStart;
    for (const std::string& url : scene.application().TakeOpenedUrls())
    {
      std::string error;
      if (opener.Open(url, error))
        out << "stitchworks play: opening " << url << std::endl;
      else
        err << "stitchworks play: " << error << "\n";
    }
    opener.Reap();

    const gl::PixelRect area = ToPixels(pixelView, drawableHeight);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glClearColor(kBarColor.r, kBarColor.g, kBarColor.b, kBarColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window.renderer().Render(scene, area, kEmptyScreen);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    window.painter.Paint(scene.System<engine::ui::UISystem>(), *ImGui::GetBackgroundDrawList(),
                         pointerView);
    if (debugOverlay)
    {
      DrawPickingDebugAids(scene, *ImGui::GetForegroundDrawList(), pointerView);
      DrawShavingDebugAids(scene, *ImGui::GetForegroundDrawList(), pointerView);
    }
    PaintAds(LayoutAds(scene.System<platform::AdMediation>(), screenSize),
             *ImGui::GetForegroundDrawList(), pointerView);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    for (const Screenshot& shot : options.screenshots)
    {
      if (shot.frame != frame)
        continue;
      std::string error;
      if (gl::WriteScreenshot(area, shot.path, error))
        out << "stitchworks play: frame " << frame << " written to " << shot.path.string()
            << std::endl;
      else
      {
        err << "stitchworks play: " << error << "\n";
        ++failures;
      }
    }
    if (keyShot)
    {
      const std::filesystem::path path = KeyScreenshotPath(dataDir, frame);
      std::string error;
      if (gl::WriteScreenshot(area, path, error))
        out << "stitchworks play: screenshot written to " << path.string() << std::endl;
      else
        err << "stitchworks play: " << error << "\n";
    }

    SDL_GL_SwapWindow(window.sdl());
    if (measure)
      frameTimes.Add(FrameGroup(game),
                     std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count());

    // A scripted run ends once it has written its screenshots and its bot (if any) is done.
    const bool shotsDone = frame >= lastShotFrame;
    if (bot && bot->IsDone() && shotsDone)
      running = false;
    if (!bot && !options.screenshots.empty() && shotsDone)
      running = false;
    if (running && options.maxFrames > 0 && frame + 1 >= options.maxFrames)
    {
      running = false;
      cutShort = true;
    }

    deadline +=
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFramePeriod));
    const Clock::time_point now = Clock::now();
    if (deadline > now)
      SDL_Delay(static_cast<Uint32>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()));
    else if (now - deadline > std::chrono::duration<double>(kFramePeriod))
      deadline = now;
  }

  for (const Screenshot& shot : options.screenshots)
  {
    if (shot.frame < framesShown)
      continue;
    err << "stitchworks play: no screenshot " << shot.path.string() << ": the window closed after "
        << framesShown << " frames, before frame " << shot.frame << "\n";
    ++failures;
  }
  if (measure)
  {
    frameTimes.WriteSummary(out);
    std::string error;
    if (!frameTimes.WriteFile(options.frameTimesFile, error))
    {
      err << "stitchworks play: " << error << "\n";
      ++failures;
    }
  }
  int exitCode = failures > 0 ? 1 : 0;
  if (bot && bot->ExitCode() != 0)
  {
    if (cutShort)
      err << "stitchworks play: " << bot->Where() << " did not finish within " << options.maxFrames
          << " frames\n";
    else if (!bot->IsDone())
      err << "stitchworks play: the window was closed before the bot finished (" << bot->Where()
          << ")\n";
    exitCode = 1;
  }
  return {true, exitCode};
}

struct Registration
{
  Registration() { RegisterWindow(&RunSdlWindow); }
};
[[maybe_unused]] const Registration kRegistration;

} // namespace
} // namespace app
