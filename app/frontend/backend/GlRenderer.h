#pragma once

#include "app/frontend/ShadowQuality.h"
#include "app/frontend/backend/GlShaders.h"
#include "engine/math/Math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine
{
class Camera;
class LineRenderer;
class Material;
class Mesh;
class ParticleSystem;
class Scene;
class Texture2D;
} // namespace engine

namespace app::gl
{

// A rectangle of the drawable in OpenGL pixels (origin bottom left).
struct PixelRect
{
  int x = 0;
  int y = 0;
  int width = 1;
  int height = 1;
};

// Draws a scene's 3D content with OpenGL 3.3 core: every camera in depth order, each drawing the
// active renderers on its culling layers: meshes and blend-shape meshes with their materials'
// colour or texture, lit by the scene's active lights; line renderers as camera-facing strips;
// particles as round sprites. Geometry and textures are uploaded on first use and again when they
// change; what has not been drawn for a while is released.
//
// Needs the OpenGL context current from Init to the destructor.
class GlRenderer
{
public:
  GlRenderer() = default;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;
  ~GlRenderer();

  bool Init(std::string& error);
  // Draws into `viewport`; the area is cleared to `background` first (cameras that clear paint
  // over it). Without any camera the area stays `background`.
  void Render(engine::Scene& scene, const PixelRect& viewport, const engine::Vec4& background);

  // The GL texture of a run-time texture the UI draws (a video frame), uploaded when new or
  // changed; 0 for an empty texture.
  GLuint UiTexture(const std::shared_ptr<engine::Texture2D>& texture)
  {
    return TextureFor(texture);
  }

  void SetShadowQuality(ShadowQuality quality) { _shadowQuality = quality; }
  ShadowQuality shadowQuality() const { return _shadowQuality; }
  // Whether the last Render drew a shadow map (a light casting shadows was on).
  bool drewShadows() const { return _drewShadows; }

  size_t cachedMeshes() const { return _meshes.size(); }
  // How many texture uploads the renderer made (a painted texture counts once per change).
  long textureUploads() const { return _textureUploads; }

  // What one frame draws, gathered from the scene tree.
  struct Frame;

private:
  struct GpuMesh
  {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    uint64_t version = 0;
    std::vector<std::pair<size_t, size_t>> subMeshes; // index start, count
    long lastUsed = 0;
  };
  struct GpuTexture
  {
    GLuint id = 0;
    std::weak_ptr<engine::Texture2D> source;
    int width = 0;
    int height = 0;
    // The texture's revision as last uploaded (none yet).
    uint64_t revision = ~uint64_t{0};
    long lastUsed = 0;
  };

  GpuMesh* Upload(const engine::Mesh& mesh);
  GLuint TextureFor(const std::shared_ptr<engine::Texture2D>& texture);
  void UseMaterial(const engine::Material* material, ShadeMode mode);
  void DrawCamera(const engine::Camera& camera, Frame& frame);
  // Renders the depth of the frame's opaque meshes from its shadow light into the shadow map;
  // false when there is nothing to draw it for.
  bool DrawShadowMap(Frame& frame);
  void EnsureShadowMap(int size);
  void DrawStream(const std::vector<float>& vertices, const std::vector<uint32_t>& indices);
  void AppendLine(const engine::LineRenderer& line, const engine::Vec3& eye,
                  const engine::Vec3& cameraForward, const engine::Vec3& cameraUp, bool ortho,
                  std::vector<float>& vertices, std::vector<uint32_t>& indices) const;
  void Evict();

  // One surface program per quality (Vertex, Off, Low, High); _program is the one in use.
  std::array<SurfaceProgram, 4> _programs;
  SurfaceProgram* _program = &_programs[0];
  DepthProgram _depthProgram;
  GLuint _shadowFramebuffer = 0;
  GLuint _shadowTexture = 0;
  int _shadowSize = 0;
  ShadowQuality _shadowQuality = ShadowQuality::High;
  bool _drewShadows = false;
  GLuint _streamVao = 0;
  GLuint _streamVbo = 0;
  GLuint _streamEbo = 0;
  GLuint _whiteTexture = 0;
  std::unordered_map<uint64_t, GpuMesh> _meshes;
  std::unordered_map<const engine::Texture2D*, GpuTexture> _textures;
  long _frame = 0;
  long _textureUploads = 0;
};

} // namespace app::gl
