// The desktop window: SDL2 with an OpenGL 3.3 core context, the scene drawn by GlRenderer and
// the UI by UiPainter through Dear ImGui. Registers itself as the program's window at start-up.

#include "app/DataDir.h"
#include "app/GameStart.h"
#include "app/InputRecord.h"
#include "app/frontend/FrameTimes.h"
#include "app/frontend/MouseTouch.h"
#include "app/frontend/ShadowQuality.h"
#include "app/frontend/UrlOpener.h"
#include "app/frontend/Viewport.h"
#include "app/frontend/Window.h"
#include "app/frontend/WindowBot.h"
#include "app/frontend/backend/AdOverlay.h"
#include "app/frontend/backend/DebugPanelWindow.h"
#include "app/frontend/backend/DebugShapesAids.h"
#include "app/frontend/backend/GlRenderer.h"
#include "app/frontend/backend/PickingDebugAids.h"
#include "app/frontend/backend/Screenshot.h"
#include "app/frontend/backend/ShavingDebugAids.h"
#include "app/frontend/backend/UiPainter.h"
#include "content/GameSceneBuilder.h"
#include "engine/core/Event.h"
#include "engine/input/Input.h"
#include "engine/input/PointerTouchSource.h"
#include "engine/input/RecordingTouchSource.h"
#include "engine/render/Screen.h"
#include "engine/ui/UISystem.h"
#include "game/core/BaseGameplayStage.h"
#include "game/core/GameState.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"
#include "game/monetisation/DebugPanel.h"
#include "platform/ads/AdMediation.h"
#include "platform/device/NativeDevice.h"
#include "vela/ads/VelaAds.h"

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

// Testers' key for the SDK's test banner: F6 shows or hides it. The other testers' entries are in
// the debug panel.
void TestBannerKey(SDL_Keycode key)
{
  vela::VelaAds* ads = vela::VelaAds::Registered();
  if (!ads || key != SDLK_F6)
    return;
  if (ads->IsBannerRequested())
    ads->HideBanner();
  else
    ads->ShowBanner({});
}

// The key that opens and closes the testers' debug panel.
constexpr SDL_Keycode kDebugPanelKey = SDLK_F10;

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

// The window and the game sizes of this frame, for mapping the mouse and for drawing.
struct FrameViews
{
  Viewport pointer; // window coordinates (the mouse's)
  Viewport pixels;  // drawable pixels
  int drawableWidth = 1, drawableHeight = 1;
  gl::PixelRect area; // the game's area in pixels
};

// One run of the game in the window: each frame pumps the window's events, steps the game, paints
// it, writes the screenshots asked for and waits for the next frame's turn.
class WindowRun
{
public:
  // `record`, when given, takes the player's touches and ad closes as the game reads them.
  WindowRun(content::GameScene& game, Window& window, const Options& options, std::ostream& out,
            std::ostream& err, std::shared_ptr<InputRecordWriter> record)
      : _game(game), _scene(*game.scene), _window(window), _options(options), _out(out), _err(err),
        _screenSize(_scene.System<engine::Screen>().size()), _dataDir(ResolveDataDir(options)),
        _record(std::move(record))
  {
    _scene.System<engine::ui::UISystem>().SetScreenSize(_screenSize);
    window.painter.SetTextureSource(
        [&window](const std::shared_ptr<engine::Texture2D>& texture) -> void*
        {
          const GLuint id = window.renderer().UiTexture(texture);
          return id ? reinterpret_cast<void*>(static_cast<intptr_t>(id)) : nullptr;
        });
    // The bot reports state changes itself; a player's run gets the same lines from the window.
    if (options.bot)
      _bot = std::make_unique<WindowBot>(game, options, out, err);
    else
    {
      if (_record)
      {
        auto& recording = _scene.System<engine::Input>().UseSource<engine::RecordingTouchSource>(
            std::make_unique<engine::PointerTouchSource>(),
            [rec = _record.get()](long frame, const std::vector<engine::Touch>& touches)
            { rec->Touches(frame, touches); });
        _mouse = std::make_unique<MouseTouch>(
            static_cast<engine::PointerTouchSource&>(recording.inner()));
      }
      else
        _mouse = std::make_unique<MouseTouch>(
            _scene.System<engine::Input>().UseSource<engine::PointerTouchSource>());
      _connections += game.gameManager->OnGameStateChanged.Subscribe(
          [this](GameState oldState, GameState newState)
          {
            _out << "frame " << _scene.time().frameCount() << ": state " << ToString(oldState)
                 << " -> " << ToString(newState) << std::endl;
          });
    }
    for (const Screenshot& shot : options.screenshots)
      _lastShotFrame = std::max(_lastShotFrame, shot.frame);
    if (options.shadows)
      _shadows = ShadowQualityChooser(*options.shadows);
    window.renderer().SetShadowQuality(_shadows.quality());
    _deadline = _previousStart = Clock::now();
  }

  int Run()
  {
    for (long frame = 0; _running; ++frame)
    {
      _framesShown = frame + 1;
      const Clock::time_point frameStart = Clock::now();
      const FrameViews views = MeasureViews();
      const bool keyShot = PumpEvents(views);
      StepGame(frame, frameStart);
      Paint(views);
      WriteScreenshots(frame, views.area, keyShot);
      SDL_GL_SwapWindow(_window.sdl());
      const double milliseconds =
          std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
      if (!_options.frameTimesFile.empty())
        _frameTimes.Add(FrameGroup(_game), milliseconds);
      const bool shadowed = _window.renderer().drewShadows();
      _shadows.AddFrame(milliseconds, shadowed);
      if (_shadows.quality() != _window.renderer().shadowQuality())
      {
        _out << "stitchworks play: shadows " << ToString(_shadows.quality()) << " from frame "
             << frame + 1 << " (frames " << (shadowed ? "with" : "without")
             << " shadows took longer than " << ShadowQualityChooser::kBudgetMs << " ms)"
             << std::endl;
        _window.renderer().SetShadowQuality(_shadows.quality());
      }
      DecideEnd(frame);
      Pace();
    }
    return Finish();
  }

private:
  using Clock = std::chrono::steady_clock;

  FrameViews MeasureViews() const
  {
    int windowWidth = 1, windowHeight = 1, drawableWidth = 1, drawableHeight = 1;
    SDL_GetWindowSize(_window.sdl(), &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(_window.sdl(), &drawableWidth, &drawableHeight);
    const Viewport pointer({static_cast<float>(windowWidth), static_cast<float>(windowHeight)},
                           _screenSize);
    const Viewport pixels({static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)},
                          _screenSize);
    return {pointer, pixels, drawableWidth, drawableHeight, ToPixels(pixels, drawableHeight)};
  }

  // The window's events of this frame. Touches reach the game's own UI through the engine, as on
  // a phone; ImGui hears them only while the debug panel is open, and then the game hears no
  // mouse. True when F12 asked for a screenshot.
  bool PumpEvents(const FrameViews& views)
  {
    bool keyShot = false;
    DebugPanel& panel = _scene.System<DebugPanel>();
    SDL_Event e;
    while (SDL_PollEvent(&e))
    {
      const bool keyDown = e.type == SDL_KEYDOWN && !e.key.repeat;
      const SDL_Keycode key = keyDown ? e.key.keysym.sym : SDLK_UNKNOWN;
      if (e.type == SDL_QUIT ||
          (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
        _running = false;
      else if (key == SDLK_ESCAPE)
        _running = false;
      else if (key == SDLK_F12)
        keyShot = true;
      else if (key == SDLK_F3)
        _debugOverlay = !_debugOverlay;
      else if (key == kDebugPanelKey)
      {
        panel.SetVisible(!panel.IsVisible());
        // A finger held when the panel opens is lifted, so the game sees no drag end on it.
        if (_mouse && panel.IsVisible())
          _mouse->FocusLost();
      }
      else if (keyDown)
        TestBannerKey(key);
      // Losing and regaining the focus is the phone app going to the background and back.
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        _scene.System<platform::NativeDevice>().SetApplicationPaused(true);
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        _scene.System<platform::NativeDevice>().SetApplicationPaused(false);
      const bool mouseEvent = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEMOTION ||
                              e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEWHEEL;
      // A full-screen ad lies over everything and takes the mouse, the debug panel's too: only its
      // close button answers.
      auto& ads = _scene.System<platform::AdMediation>();
      if (ads.showing() && mouseEvent)
      {
        if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT)
        {
          PressAds(ads, _screenSize,
                   views.pointer.WindowToScreen(
                       {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
          // The close button goes into the record before the frame's step.
          if (_record && !ads.showing())
            _record->AdClose(_scene.time().frameCount());
        }
        continue;
      }
      if (panel.IsVisible())
      {
        ImGui_ImplSDL2_ProcessEvent(&e);
        if (mouseEvent || e.type == SDL_TEXTINPUT || e.type == SDL_KEYDOWN)
          continue;
      }
      if (_mouse)
        HandleMouse(e, views.pointer, *_mouse);
    }
    if (_mouse && !panel.IsVisible())
      _mouse->Hold(views.pointer);
    return keyShot;
  }

  // Frame 0 shows the scene as built; every later frame is one step further. Runs that are
  // watched or compared (a bot, screenshots at given frames) step exactly as autoplay does, one
  // fixed step per frame, so a frame number means the same every time; a recorded run too, as its
  // record is played back one fixed step per frame.
  void StepGame(long frame, Clock::time_point frameStart)
  {
    if (frame > 0)
    {
      if (_bot)
        _bot->BeforeStep();
      if (_options.bot || !_options.screenshots.empty() || _record)
        _scene.Step();
      else
        _scene.Step(std::min(kLongestStep,
                             std::chrono::duration<float>(frameStart - _previousStart).count()));
    }
    _previousStart = frameStart;
    for (const std::string& url : _scene.application().TakeOpenedUrls())
    {
      std::string error;
      if (_opener.Open(url, error))
        _out << "stitchworks play: opening " << url << std::endl;
      else
        _err << "stitchworks play: " << error << "\n";
    }
    _opener.Reap();
  }

  void Paint(const FrameViews& views)
  {
    glViewport(0, 0, views.drawableWidth, views.drawableHeight);
    glClearColor(kBarColor.r, kBarColor.g, kBarColor.b, kBarColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    _window.renderer().Render(_scene, views.area, kEmptyScreen);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    _window.painter.Paint(_scene.System<engine::ui::UISystem>(), *ImGui::GetBackgroundDrawList(),
                          views.pointer);
    if (_debugOverlay)
    {
      DrawPickingDebugAids(_scene, *ImGui::GetForegroundDrawList(), views.pointer);
      DrawShavingDebugAids(_scene, *ImGui::GetForegroundDrawList(), views.pointer);
      DrawDebugShapes(_scene, *ImGui::GetForegroundDrawList(), views.pointer);
    }
    PaintAds(LayoutAds(_scene.System<platform::AdMediation>(), _screenSize),
             *ImGui::GetForegroundDrawList(), views.pointer);
    DrawDebugPanel(_scene.System<DebugPanel>());
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  }

  void WriteScreenshots(long frame, const gl::PixelRect& area, bool keyShot)
  {
    for (const Screenshot& shot : _options.screenshots)
    {
      if (shot.frame != frame)
        continue;
      std::string error;
      if (gl::WriteScreenshot(area, shot.path, error))
        _out << "stitchworks play: frame " << frame << " written to " << shot.path.string()
             << std::endl;
      else
      {
        _err << "stitchworks play: " << error << "\n";
        ++_failures;
      }
    }
    if (!keyShot)
      return;
    const std::filesystem::path path = KeyScreenshotPath(_dataDir, frame);
    std::string error;
    if (gl::WriteScreenshot(area, path, error))
      _out << "stitchworks play: screenshot written to " << path.string() << std::endl;
    else
      _err << "stitchworks play: " << error << "\n";
  }

  // A scripted run ends once it has written its screenshots and its bot (if any) is done.
  void DecideEnd(long frame)
  {
    const bool shotsDone = frame >= _lastShotFrame;
    if (_bot && _bot->IsDone() && shotsDone)
      _running = false;
    if (!_bot && !_options.screenshots.empty() && shotsDone)
      _running = false;
    if (_running && _options.maxFrames > 0 && frame + 1 >= _options.maxFrames)
    {
      _running = false;
      _cutShort = true;
    }
  }

  // Frames are paced to the engine's fixed step when the display does not pace them itself; a
  // run that fell more than a frame behind starts counting again from now.
  void Pace()
  {
    _deadline +=
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFramePeriod));
    const Clock::time_point now = Clock::now();
    if (_deadline > now)
      SDL_Delay(static_cast<Uint32>(
          std::chrono::duration_cast<std::chrono::milliseconds>(_deadline - now).count()));
    else if (now - _deadline > std::chrono::duration<double>(kFramePeriod))
      _deadline = now;
  }

  int Finish()
  {
    for (const Screenshot& shot : _options.screenshots)
    {
      if (shot.frame < _framesShown)
        continue;
      _err << "stitchworks play: no screenshot " << shot.path.string()
           << ": the window closed after " << _framesShown << " frames, before frame " << shot.frame
           << "\n";
      ++_failures;
    }
    if (!_options.frameTimesFile.empty())
    {
      _out << "shadows " << ToString(_shadows.quality())
           << (_shadows.automatic() ? " (chosen from the frame time)" : " (forced)") << "\n";
      _frameTimes.WriteSummary(_out);
      std::string error;
      if (!_frameTimes.WriteFile(_options.frameTimesFile, error))
      {
        _err << "stitchworks play: " << error << "\n";
        ++_failures;
      }
    }
    int exitCode = _failures > 0 ? 1 : 0;
    if (_bot && _bot->ExitCode() != 0)
    {
      if (_cutShort)
        _err << "stitchworks play: " << _bot->Where() << " did not finish within "
             << _options.maxFrames << " frames\n";
      else if (!_bot->IsDone())
        _err << "stitchworks play: the window was closed before the bot finished (" << _bot->Where()
             << ")\n";
      exitCode = 1;
    }
    return exitCode;
  }

  content::GameScene& _game;
  engine::Scene& _scene;
  Window& _window;
  const Options& _options;
  std::ostream& _out;
  std::ostream& _err;
  const engine::Vec2 _screenSize;
  const std::filesystem::path _dataDir;
  std::shared_ptr<InputRecordWriter> _record;
  std::unique_ptr<WindowBot> _bot;
  std::unique_ptr<MouseTouch> _mouse;
  engine::Connections _connections;
  FrameTimes _frameTimes;
  ShadowQualityChooser _shadows;
  UrlOpener _opener;
  long _lastShotFrame = -1;
  long _framesShown = 0;
  int _failures = 0;
  bool _cutShort = false;
  bool _running = true;
  // The level designer's drawing aids over the scene, toggled with F3.
  bool _debugOverlay = false;
  Clock::time_point _deadline, _previousStart;
};

WindowOutcome RunSdlWindow(const Options& options, std::ostream& out, std::ostream& err)
{
  // The record is opened before the game is built: the SDK's first transfers go into it, so a
  // run against the services replays without them.
  NetworkTapScope tap;
  // A bot's run is not recorded: the bot plays it again from the seed.
  OpenedRecord opened = options.bot ? OpenedRecord{} : OpenRunRecord(options, "play", tap, err);
  if (!opened.ok)
    return {true, 2};
  std::shared_ptr<InputRecordWriter> record = std::move(opened.record);
  content::GameScene game = BuildGameForRun(options, err);
  if (!game.ok())
    return {true, 1};
  if (record)
    SeedSdkRetries(options.seed);
  Window window;
  if (!window.Open(game.scene->System<engine::Screen>().size(), err))
    return {false, 1};
  WindowRun run(game, window, options, out, err, std::move(record));
  return {true, run.Run()};
}

struct Registration
{
  Registration() { RegisterWindow(&RunSdlWindow); }
};
[[maybe_unused]] const Registration kRegistration;

} // namespace
} // namespace app
