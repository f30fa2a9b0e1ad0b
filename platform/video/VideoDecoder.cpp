/*
 * Forwards each decoding call to a backend object that comes from a shared library loaded at run
 * time. Open is the way in: it obtains the library's factory function, loading it on the first
 * attempt in the process, has it make a backend and keeps that backend only once the file has
 * opened. The library state is shared by all decoders behind a mutex, while each decoder owns its
 * backend. With nothing open, queries return defaults, copies do nothing, and decoding or
 * rewinding reports an error.
 */
#include "platform/video/VideoDecoder.h"

#include "engine/render/Texture2D.h"
#include "platform/video/VideoBackend.h"

#include <dlfcn.h>
#include <mutex>

namespace platform
{
namespace
{
constexpr double kFallbackFrameRate = 30.0;

using MakeBackend = void (*)(int, std::unique_ptr<VideoBackend>*);

// Returns false in every case so callers can report and return in one statement; a null `error`
// drops the message.
bool Fail(std::string* error, const std::string& message)
{
  if (error)
    *error = message;
  return false;
}

// The module stays loaded for the life of the process once it loaded: decoders made by it may
// live until exit.
struct LoadedModule
{
  std::mutex mutex;
  MakeBackend make = nullptr;
  std::string failure; // why the module beside the binary did not load, once tried
  bool tried = false;
};

LoadedModule& Module()
{
  static LoadedModule module;
  return module;
}

MakeBackend Load(const std::filesystem::path& file, std::string* error)
{
  // RTLD_NOW resolves the library's functions here, so a missing dependency shows up as a load
  // error instead of in the middle of decoding. RTLD_LOCAL keeps its symbols from being used by
  // libraries loaded later.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle)
  {
    const char* reason = dlerror();
    Fail(error, "the video decoder " + file.string() + " does not load (" +
                    (reason ? reason : "no reason given") + ")");
    return nullptr;
  }
  auto make = reinterpret_cast<MakeBackend>(dlsym(handle, "stitchworks_video_make_backend"));
  if (!make)
  {
    dlclose(handle);
    Fail(error, "the video decoder " + file.string() +
                    " is not one of this build (it has no stitchworks_video_make_backend)");
  }
  // On success the handle is deliberately not closed, since closing it could unmap the code this
  // pointer leads to.
  return make;
}

std::unique_ptr<VideoBackend> MakeDecoder(std::string* error)
{
  LoadedModule& module = Module();
  std::lock_guard lock(module.mutex);
  // One attempt per process, whether it works or not: after a failure, later calls repeat the
  // stored message without touching the file again.
  if (!module.tried)
  {
    module.tried = true;
    module.make = Load(VideoDecoder::ModuleFile(), &module.failure);
  }
  if (!module.make)
  {
    Fail(error, module.failure);
    return nullptr;
  }
  std::unique_ptr<VideoBackend> backend;
  module.make(VideoBackend::kInterfaceVersion, &backend);
  // A module with a different interface version leaves the pointer empty, which is how a refusal
  // is recognised.
  if (!backend)
    Fail(error, "the video decoder " + VideoDecoder::ModuleFile().string() +
                    " is of another build (interface " +
                    std::to_string(VideoBackend::kInterfaceVersion) + " refused)");
  return backend;
}
} // namespace

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

std::filesystem::path VideoDecoder::ModuleFile()
{
  std::error_code ec;
  const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", ec);
  // If the link cannot be read, the module is looked for in the current directory.
  return (ec ? std::filesystem::path(".") : binary.parent_path()) / kModuleName;
}

bool VideoDecoder::LoadModule(const std::filesystem::path& file, std::string* error)
{
  return Load(file, error) != nullptr;
}

bool VideoDecoder::Open(const std::filesystem::path& file, std::string* error)
{
  // Closing comes first, so a failed Open leaves no video open, not the previous one.
  Close();
  std::string problem;
  std::unique_ptr<VideoBackend> backend = MakeDecoder(&problem);
  if (!backend)
    return Fail(error, file.string() + ": cannot be played: " + problem);
  if (!backend->Open(file, kMaxSide, error))
    return false;
  _backend = std::move(backend);
  return true;
}

void VideoDecoder::Close()
{
  _backend.reset();
}

bool VideoDecoder::IsOpen() const
{
  return _backend != nullptr;
}

int VideoDecoder::width() const
{
  return _backend ? _backend->width() : 0;
}

int VideoDecoder::height() const
{
  return _backend ? _backend->height() : 0;
}

double VideoDecoder::frameRate() const
{
  return _backend ? _backend->frameRate() : kFallbackFrameRate;
}

int64_t VideoDecoder::declaredFrames() const
{
  return _backend ? _backend->declaredFrames() : 0;
}

int64_t VideoDecoder::framesDecoded() const
{
  return _backend ? _backend->framesDecoded() : 0;
}

double VideoDecoder::frameTime() const
{
  return _backend ? _backend->frameTime() : 0.0;
}

VideoDecoder::Result VideoDecoder::DecodeNext(std::string* error)
{
  if (!_backend)
  {
    Fail(error, "no video is open");
    return Result::Error;
  }
  return _backend->DecodeNext(error);
}

void VideoDecoder::Copy(engine::Texture2D& texture, bool held)
{
  if (!_backend)
    return;
  const int w = _backend->width(), h = _backend->height();
  if (w <= 0 || h <= 0)
    return;
  // The size must match before the copy, because the backend fills a buffer of exactly width *
  // height * 4 bytes.
  if (texture.width() != w || texture.height() != h)
    texture.Reinitialize(w, h);
  _backend->CopyFrame(held, texture.EditPixels());
}

void VideoDecoder::CopyFrame(engine::Texture2D& texture)
{
  Copy(texture, false);
}

void VideoDecoder::HoldFrame()
{
  if (_backend)
    _backend->HoldFrame();
}

void VideoDecoder::CopyHeldFrame(engine::Texture2D& texture)
{
  Copy(texture, true);
}

bool VideoDecoder::Rewind(std::string* error)
{
  if (!_backend)
    return Fail(error, "no video is open");
  return _backend->Rewind(error);
}

} // namespace platform
