/*
 * Draws a scene with OpenGL. Render walks the object tree once into a Frame of plain lists, draws
 * the shadow map if one is wanted, picks the shader program that fits the result, then draws the
 * cameras in order of depth. Meshes and textures are copied to the GPU when first drawn and again
 * when their version or revision changes; each use stamps them with the frame number, by which
 * Evict later frees them. Init must succeed before the first Render, and all calls, the
 * destructor's included, need the same GL context current.
 */
#include "app/frontend/backend/GlRenderer.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace app::gl
{
namespace
{
using engine::Color;
using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

// Releases GPU copies of meshes and textures not drawn for this many frames.
constexpr long kEvictAfterFrames = 240;
// How far line renderers are drawn towards the eye, as a share of their distance from it.
constexpr float kLineLift = 0.02f;

const engine::Material& DefaultMaterial()
{
  // Built on first use and kept until the program ends, so references to it stay valid.
  static const engine::Material material("Default", Color(0.8f, 0.8f, 0.8f, 1.0f));
  return material;
}

// A light as the shader takes it: position and direction in world space, colour in linear light
// already multiplied by intensity. The defaults also serve the key light that DrawCamera makes up
// for a scene without lights.
struct LightData
{
  GLint type = 0;
  bool shadows = false;
  Vec3 position{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
  Vec3 color{1.0f};
  float range = 10.0f;
  float cosCutoff = 0.0f;
};

// sRGB colour to linear light, as the shader takes it (gamma 2).
Vec3 Linear(const Vec3& c)
{
  return c * c;
}

// One mesh to draw in this frame. The mesh and material pointers are borrowed from the scene, so
// they hold only while the scene stays unchanged during Render. The centre is in world space and
// serves for culling and for sorting by distance.
struct MeshDraw
{
  const engine::Mesh* mesh;
  Mat4 model;
  const std::vector<std::shared_ptr<engine::Material>>* materials;
  int layer;
  Vec3 center;
  // A sphere round the mesh's bounds in world space, for culling.
  float radius;
};

// The six planes of a view-projection's frustum (normals pointing in, not normalised).
std::array<Vec4, 6> FrustumPlanes(const Mat4& m)
{
  // glm indexes by column first, so a row of the matrix is gathered across its four columns.
  const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  // A point is inside when -w <= x, y, z <= w in clip space, and each plane is one of those six
  // conditions. With an identity matrix, row3 + row0 is (1, 0, 0, 1), which means x >= -1.
  return {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
}

// Whether any of the sphere may lie inside the frustum.
bool MayBeSeen(const std::array<Vec4, 6>& planes, const Vec3& center, float radius)
{
  for (const Vec4& plane : planes)
  {
    // The plane's normal is not of unit length, so the dot product is too large by this factor;
    // the radius is scaled to match instead of dividing the plane. A sphere near a corner may pass
    // while outside, which costs a draw but hides nothing.
    const float length = glm::length(Vec3(plane));
    if (glm::dot(Vec3(plane), center) + plane.w < -radius * length)
      return false;
  }
  return true;
}

// The radius of the sphere round a mesh's bounds after `world` (its largest axis scale).
float WorldRadius(const engine::Mesh& mesh, const Mat4& world)
{
  // The columns' lengths are the scales along the axes. Extents of (3, 4, 0) have length 5, and
  // axis scales of 1, 2 and 1 give a radius of 10, enough for the box in any rotation.
  const float scale = std::max(
      {glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2]))});
  return glm::length(mesh.bounds().extents) * scale;
}

// Area-weighted vertex normals for meshes that come without any.
std::vector<Vec3> ComputeNormals(const engine::Mesh& mesh)
{
  std::vector<Vec3> normals(mesh.vertexCount(), Vec3(0.0f));
  const auto& v = mesh.vertices();
  const auto& t = mesh.triangles();
  for (size_t i = 0; i + 2 < t.size(); i += 3)
  {
    // The cross product is twice as long as the triangle's area, so adding it unnormalised gives
    // large triangles more say: legs of 2 and 3 at a right angle add a vector of length 6.
    const Vec3 n = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
    normals[t[i]] += n;
    normals[t[i + 1]] += n;
    normals[t[i + 2]] += n;
  }
  for (Vec3& n : normals)
  {
    // Vertices that no triangle uses, or whose triangles cancel out or have no area, sum to about
    // zero and would divide by it; they get a normal pointing up.
    const float length = glm::length(n);
    n = length > 1e-12f ? n / length : Vec3(0.0f, 1.0f, 0.0f);
  }
  return normals;
}

// Writes one vertex as twelve floats: position, normal, texture coordinates, colour. Meshes, lines
// and particles share this order, which must agree with SetVertexLayout and kVertexFloats.
void PushVertex(std::vector<float>& out, const Vec3& p, const Vec3& n, float u, float v,
                const Color& c)
{
  out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z, u, v, c.r, c.g, c.b, c.a});
}

// For vectors that may be near zero, where a plain normalise would give NaN; the fallback is
// returned as it is, not normalised.
Vec3 SafeNormalize(const Vec3& v, const Vec3& fallback)
{
  const float length = glm::length(v);
  return length > 1e-6f ? v / length : fallback;
}
} // namespace

// What one Render call gathers from the scene. Collect fills it before anything is drawn, and the
// shadow pass and the cameras then read the same lists, so the tree is walked once however many
// cameras there are. It holds raw pointers into the scene and dies at the end of Render.
struct GlRenderer::Frame
{
  std::vector<const engine::Camera*> cameras;
  std::vector<LightData> lights;
  // The light the shadow map belongs to (an index into lights, -1: none), its view-projection.
  int shadowLight = -1;
  // Stays the identity while shadowLight is -1.
  Mat4 shadowViewProjection{1.0f};
  float shadowRadius = 0.0f;
  std::vector<MeshDraw> meshes;
  std::vector<const engine::LineRenderer*> lines;
  std::vector<const engine::ParticleSystem*> particles;
  PixelRect viewport;
};

namespace
{
void Collect(const engine::Object& o, const Mat4& parentWorld, GlRenderer::Frame& frame);
}

// The GL names are freed here and not by the structs that hold them. The stream, white and shadow
// objects are tested for 0, as Init may have returned before making them.
GlRenderer::~GlRenderer()
{
  for (auto& [id, mesh] : _meshes)
  {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vbo);
    glDeleteBuffers(1, &mesh.ebo);
  }
  for (auto& [key, texture] : _textures)
    glDeleteTextures(1, &texture.id);
  if (_streamVao)
    glDeleteVertexArrays(1, &_streamVao);
  if (_streamVbo)
    glDeleteBuffers(1, &_streamVbo);
  if (_streamEbo)
    glDeleteBuffers(1, &_streamEbo);
  if (_whiteTexture)
    glDeleteTextures(1, &_whiteTexture);
  if (_shadowTexture)
    glDeleteTextures(1, &_shadowTexture);
  if (_shadowFramebuffer)
    glDeleteFramebuffers(1, &_shadowFramebuffer);
  for (SurfaceProgram& program : _programs)
    program.Destroy();
  _depthProgram.Destroy();
}

// Returns false with `error` passed to the failing Build. Programs come first, so a failure leaves
// no buffers or textures made here.
bool GlRenderer::Init(std::string& error)
{
  for (size_t q = 0; q < _programs.size(); ++q)
  {
    const auto quality = static_cast<ShadowQuality>(q);
    // The quality's value is also the program's index, on which Render relies when it chooses one.
    // High takes 4 taps, Low 1, the others none.
    const int taps = quality == ShadowQuality::High ? 4 : quality == ShadowQuality::Low ? 1 : 0;
    if (!_programs[q].Build(taps, quality == ShadowQuality::Vertex, error))
      return false;
  }
  if (!_depthProgram.Build(error))
    return false;
  glGenFramebuffers(1, &_shadowFramebuffer);
  // Render binds the shadow texture at every quality, so one of a single texel has to exist from
  // the start. The framebuffer must be made first, as the texture is attached to it.
  EnsureShadowMap(1);
  glGenVertexArrays(1, &_streamVao);
  glGenBuffers(1, &_streamVbo);
  glGenBuffers(1, &_streamEbo);
  // A vertex array remembers the element buffer bound while it is current, and its attributes take
  // the array buffer bound when they are set, so both buffers are bound before the layout.
  glBindVertexArray(_streamVao);
  glBindBuffer(GL_ARRAY_BUFFER, _streamVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _streamEbo);
  SetVertexLayout();
  glBindVertexArray(0);

  // Stands in wherever a material has no usable texture, so the sampler has something complete to
  // read.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &_whiteTexture);
  glBindTexture(GL_TEXTURE_2D, _whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

namespace
{
// Sorts one component into the frame's lists by its type. The casts form one chain, so a component
// lands in one list at most, and empty meshes, lines of fewer than two points and particle systems
// without particles are left out here; later code counts on that.
void CollectComponent(engine::Component& component, const Mat4& world, GlRenderer::Frame& frame)
{
  if (!component.enabled() || component.IsDestroyed())
    return;
  const int layer = component.object().layer;
  if (auto* mesh = dynamic_cast<engine::MeshRenderer*>(&component))
  {
    if (const engine::Mesh* m = mesh->sharedMesh().get(); m && m->vertexCount() > 0)
      frame.meshes.push_back({m, world, &mesh->sharedMaterials(), layer,
                              Vec3(world * Vec4(m->bounds().center, 1.0f)),
                              WorldRadius(*m, world)});
  }
  else if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(&component))
  {
    // The engine bakes the blend-shape weights into this mesh only when a weight changed.
    if (const engine::Mesh* m = skinned->deformedMesh(); m && m->vertexCount() > 0)
      frame.meshes.push_back({m, world, &skinned->sharedMaterials(), layer,
                              Vec3(world * Vec4(m->bounds().center, 1.0f)),
                              WorldRadius(*m, world)});
  }
  else if (auto* line = dynamic_cast<engine::LineRenderer*>(&component))
  {
    if (line->positionCount() >= 2)
      frame.lines.push_back(line);
  }
  else if (auto* particles = dynamic_cast<engine::ParticleSystem*>(&component))
  {
    if (particles->particleCount() > 0)
      frame.particles.push_back(particles);
  }
  else if (auto* camera = dynamic_cast<engine::Camera*>(&component))
  {
    frame.cameras.push_back(camera);
  }
  else if (auto* light = dynamic_cast<engine::Light*>(&component))
  {
    // This cap is what keeps DrawCamera's fixed arrays from overrunning. Lights are taken in tree
    // order, and dark ones do not use up a place.
    if (frame.lights.size() >= static_cast<size_t>(kMaxLights) || light->intensity <= 0.0f)
      return;
    LightData data;
    data.type = static_cast<GLint>(light->type);
    data.position = Vec3(world[3]);
    // The w of 0 leaves the translation out, and normalising takes the object's scale out.
    data.direction = SafeNormalize(Vec3(world * Vec4(0.0f, 0.0f, 1.0f, 0.0f)), Vec3(0, 0, 1));
    data.color = Linear(Vec3(light->color.r, light->color.g, light->color.b)) * light->intensity;
    data.shadows = light->shadows;
    data.range = light->range;
    // spotAngle is the whole cone, the shader gets the cosine of its half: 60 degrees give cos 30,
    // about 0.866.
    data.cosCutoff = std::cos(0.5f * light->spotAngle * engine::math::kDeg2Rad);
    // The first shadow-casting light wins. Its index is the list's size now, since it is pushed
    // only below.
    if (data.shadows && frame.shadowLight < 0)
    {
      // A box `range` around the light's position, seen along its direction.
      frame.shadowLight = static_cast<int>(frame.lights.size());
      // A range of 0 would give a box without volume and a projection that divides by zero.
      const float r = std::max(light->range, 0.05f);
      // lookAt needs an up vector that is not parallel to the view, so a light shining nearly
      // straight up or down uses z.
      const Vec3 up = std::abs(data.direction.y) > 0.9f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
      const Mat4 view =
          glm::lookAtRH(data.position - data.direction * (2.0f * r), data.position, up);
      frame.shadowRadius = r;
      // The eye stands 2r behind the light and the depth runs to 4r, so the light is in the
      // middle. A range of 10 gives a box 20 wide and high and 40 deep.
      frame.shadowViewProjection = glm::orthoRH_NO(-r, r, -r, r, 0.0f, 4.0f * r) * view;
    }
    frame.lights.push_back(data);
  }
}

// Goes down the tree carrying the parent's matrix, so each object costs one multiplication. An
// inactive or destroyed object takes its whole subtree with it.
void Collect(const engine::Object& o, const Mat4& parentWorld, GlRenderer::Frame& frame)
{
  if (!o.activeInHierarchy() || o.IsDestroyed())
    return;
  const Mat4 world = parentWorld * o.transform().localMatrix();
  for (const auto& c : o.components())
    CollectComponent(*c, world, frame);
  for (const auto& child : o.children())
    Collect(*child, world, frame);
}
} // namespace

void GlRenderer::Render(engine::Scene& scene, const PixelRect& viewport, const Vec4& background)
{
  // Counted before any drawing, so what this frame uses has age 0 when Evict runs at the end.
  ++_frame;
  Frame frame;
  frame.viewport = viewport;
  for (const auto& root : scene.roots())
    Collect(*root, Mat4(1.0f), frame);
  // Highest depth last, on top; stable, so cameras of equal depth keep their tree order from frame
  // to frame.
  std::stable_sort(frame.cameras.begin(), frame.cameras.end(),
                   [](const engine::Camera* a, const engine::Camera* b)
                   { return a->depth < b->depth; });

  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  glEnable(GL_SCISSOR_TEST);
  // glClear ignores the viewport but obeys the scissor, so without it each clear would wipe the
  // window outside the rectangle.
  glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
  glClearColor(background.r, background.g, background.b, background.a);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Drawn before the main program is chosen, since the choice depends on whether anything cast a
  // shadow. The pass changes program and viewport, so both are set again after it.
  _drewShadows =
      _shadowQuality >= ShadowQuality::Low && frame.shadowLight >= 0 && DrawShadowMap(frame);
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);

  // Without a shadow this frame, the program without any shadow code.
  const ShadowQuality program =
      _drewShadows || _shadowQuality == ShadowQuality::Vertex ? _shadowQuality : ShadowQuality::Off;
  // DrawCamera, UseMaterial and the drawing below go through this pointer, so it must be set
  // before them. Uniforms belong to a program, hence they are all sent again each frame.
  _program = &_programs[static_cast<size_t>(program)];
  glUseProgram(_program->program);
  glUniform1i(_program->texture, 0);
  glUniform1i(_program->shadowMap, 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, _shadowTexture);
  // Depth in [0, 1] texture space.
  const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  // Scaled first, then shifted: a coordinate of -1 becomes -0.5 + 0.5 = 0, and 1 becomes 1.
  const Mat4 shadowMatrix = bias * frame.shadowViewProjection;
  glUniformMatrix4fv(_program->shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
  glUniform1i(_program->shadowLight, _drewShadows ? frame.shadowLight : -1);
  // Three quarters of a texel in texture coordinates: about 0.00037 for a map of 2048, 0.00073 for
  // 1024.
  glUniform1f(_program->shadowTexel,
              _shadowSize > 0 ? 0.75f / static_cast<float>(_shadowSize) : 0.0f);
  // Unit 0 stays active from here on, so the texture binds in UseMaterial and TextureFor leave the
  // shadow map on unit 1 alone.
  glActiveTexture(GL_TEXTURE0);
  // Every camera covers the whole screen, so one that clears it hides all drawn before it (the
  // game camera under the hospital's in the menu): those are not drawn at all.
  size_t firstShown = 0;
  // Keeps the last clearing camera. With flags yes, no, yes, no the drawing starts at index 2;
  // with none set it starts at 0, over the background cleared above.
  for (size_t i = 0; i < frame.cameras.size(); ++i)
    if (frame.cameras[i]->clearColor)
      firstShown = i;
  for (size_t i = firstShown; i < frame.cameras.size(); ++i)
    DrawCamera(*frame.cameras[i], frame);

  // Leaves the GL state plain for whatever draws next in the window. The depth mask must be on for
  // the next frame too, as glClear writes no depth while it is off.
  glUseProgram(0);
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  Evict();
}

// Draws the frame through one camera in a fixed order: opaque meshes, transparent meshes, lines,
// particles. Later steps blend over what is there and are tested against the depth the opaque ones
// wrote, so the order matters. It expects Render to have bound the program and set the scissor.
void GlRenderer::DrawCamera(const engine::Camera& camera, Frame& frame)
{
  if (camera.clearColor)
  {
    const Color& c = camera.backgroundColor;
    glClearColor(c.r, c.g, c.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  else
  {
    // A camera that does not clear keeps the picture below but starts with fresh depth, so its
    // objects cover those of earlier cameras whatever their distance.
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  const engine::Transform& eyeTransform = camera.transform();
  const Vec3 eye = eyeTransform.position();
  const Vec3 forward = eyeTransform.forward();
  const Vec3 up = eyeTransform.up();
  const Mat4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
  glUniformMatrix4fv(_program->viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(_program->cameraPosition, 1, glm::value_ptr(eye));
  const Vec3 sky = Linear(Vec3(0.30f, 0.31f, 0.34f));
  const Vec3 ground = Linear(Vec3(0.17f, 0.16f, 0.16f));
  glUniform3fv(_program->ambientSky, 1, glm::value_ptr(sky));
  glUniform3fv(_program->ambientGround, 1, glm::value_ptr(ground));

  // A scene without lights still shows its shapes: a soft key light over the camera's shoulder.
  std::vector<LightData> lights = frame.lights;
  if (lights.empty())
  {
    LightData key;
    key.type = 0;
    key.direction = SafeNormalize(forward - up * 0.6f + eyeTransform.right() * 0.3f, forward);
    key.color = Linear(Vec3(0.75f));
    lights.push_back(key);
  }
  // At least 1 and at most kMaxLights, so the arrays below hold them and element 0 exists. They
  // are sent as plain consecutive floats from the address of the first.
  const auto count = static_cast<GLsizei>(lights.size());
  GLint types[kMaxLights];
  Vec3 positions[kMaxLights], directions[kMaxLights], colors[kMaxLights];
  float ranges[kMaxLights], cutoffs[kMaxLights];
  for (size_t i = 0; i < lights.size(); ++i)
  {
    types[i] = lights[i].type;
    positions[i] = lights[i].position;
    directions[i] = lights[i].direction;
    colors[i] = lights[i].color;
    ranges[i] = lights[i].range;
    cutoffs[i] = lights[i].cosCutoff;
  }
  glUniform1i(_program->lightCount, count);
  glUniform1iv(_program->lightType, count, types);
  glUniform3fv(_program->lightPosition, count, glm::value_ptr(positions[0]));
  glUniform3fv(_program->lightDirection, count, glm::value_ptr(directions[0]));
  glUniform3fv(_program->lightColor, count, glm::value_ptr(colors[0]));
  glUniform1fv(_program->lightRange, count, ranges);
  glUniform1fv(_program->lightCosCutoff, count, cutoffs);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);

  // Opaque sub-meshes first, then the transparent ones back to front.
  struct Pending
  {
    const MeshDraw* draw;
    GpuMesh* gpu;
    size_t subMesh;
    const engine::Material* material;
    float distance;
  };
  std::vector<Pending> transparent;
  auto drawSubMesh =
      [this](const MeshDraw& draw, GpuMesh& gpu, size_t subMesh, const engine::Material* material)
  {
    UseMaterial(material, ShadeMode::Lit);
    glUniformMatrix4fv(_program->model, 1, GL_FALSE, glm::value_ptr(draw.model));
    // Under uneven scale the model matrix would tilt normals off their surface; the inverse
    // transpose keeps them perpendicular.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(draw.model)));
    glUniformMatrix3fv(_program->normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glBindVertexArray(gpu.vao);
    const auto [start, indexCount] = gpu.subMeshes[subMesh];
    // With an element buffer bound, the pointer argument is a byte offset: a start of 300 indices
    // is 1200 bytes.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(start * sizeof(uint32_t)));
  };

  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // Near meshes first, so the depth test spares the shading of what they hide.
  // What lies outside the view is not sent at all.
  const auto planes = FrustumPlanes(viewProjection);
  std::vector<const MeshDraw*> order;
  order.reserve(frame.meshes.size());
  // Pointers into frame.meshes are kept from here on, so that list must not grow while the camera
  // draws.
  for (const MeshDraw& draw : frame.meshes)
    if (camera.cullingMask.Contains(draw.layer) && MayBeSeen(planes, draw.center, draw.radius))
      order.push_back(&draw);
  std::sort(order.begin(), order.end(),
            [&eye](const MeshDraw* a, const MeshDraw* b)
            { return glm::distance(a->center, eye) < glm::distance(b->center, eye); });
  for (const MeshDraw* drawPtr : order)
  {
    const MeshDraw& draw = *drawPtr;
    GpuMesh* gpu = Upload(*draw.mesh);
    if (!gpu)
      continue;
    for (size_t s = 0; s < gpu->subMeshes.size(); ++s)
    {
      if (gpu->subMeshes[s].second == 0)
        continue;
      const auto& materials = *draw.materials;
      // A mesh with more sub-meshes than materials repeats the last one: three sub-meshes and two
      // materials use 0, 1, 1. An empty list or slot gives null, for which UseMaterial takes the
      // default.
      const engine::Material* material =
          materials.empty() ? nullptr : materials[std::min(s, materials.size() - 1)].get();
      // Either the flag or a visibly lowered alpha makes it transparent. DrawShadowMap uses the
      // same test, so what blends here casts no shadow there.
      if (material && (material->transparent || material->color.a < 0.999f))
      {
        transparent.push_back({&draw, gpu, s, material, glm::length(draw.center - eye)});
        continue;
      }
      drawSubMesh(draw, *gpu, s, material);
    }
  }

  glEnable(GL_BLEND);
  // Alpha has its own factors so the picture stays opaque: 0.5 over 1 gives 0.5 + 0.5 * 1 = 1,
  // where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Transparent surfaces are still hidden by nearer opaque ones, but write no depth, so they do
  // not cut out each other.
  glDepthMask(GL_FALSE);
  std::stable_sort(transparent.begin(), transparent.end(),
                   [](const Pending& a, const Pending& b) { return a.distance > b.distance; });
  for (const Pending& p : transparent)
    drawSubMesh(*p.draw, *p.gpu, p.subMesh, p.material);

  // Lines (yarn, staples' wires) as flat strips turned to the camera, one draw per line.
  glDepthMask(GL_TRUE);
  const glm::mat3 identity3(1.0f);
  const Mat4 identity(1.0f);
  // Lines and particles are built in world space, so the identity set here serves for both.
  glUniformMatrix4fv(_program->model, 1, GL_FALSE, glm::value_ptr(identity));
  glUniformMatrix3fv(_program->normalMatrix, 1, GL_FALSE, glm::value_ptr(identity3));
  std::vector<float> vertices;
  std::vector<uint32_t> indices;
  for (const engine::LineRenderer* line : frame.lines)
  {
    if (!camera.cullingMask.Contains(line->object().layer))
      continue;
    vertices.clear();
    indices.clear();
    AppendLine(*line, eye, forward, up, camera.orthographic, vertices, indices);
    const auto material = line->sharedMaterial();
    // UseMaterial sets the colour too, so the override for a missing material has to come after
    // it.
    UseMaterial(material ? material.get() : nullptr, ShadeMode::Unlit);
    // A line without a material is wire: staples, stitches.
    if (!material)
      glUniform4f(_program->color, 0.86f, 0.89f, 0.93f, 1.0f);
    DrawStream(vertices, indices);
  }

  // Particles as round sprites facing the camera, fading over their lifetime.
  glDepthMask(GL_FALSE);
  const Vec3 right = eyeTransform.right();
  for (const engine::ParticleSystem* system : frame.particles)
  {
    if (!camera.cullingMask.Contains(system->object().layer))
      continue;
    vertices.clear();
    indices.clear();
    for (const auto& p : system->particles())
    {
      // A lifetime of 0 counts as run out, which avoids the division and makes the particle
      // invisible.
      const float life = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
      Color c = p.color;
      // Fades slowly at first: at half its life a particle still has 1 - 0.25 = 75% of its alpha.
      c.a *= 1.0f - life * life;
      const Vec3 r = right * (p.size * 0.5f);
      const Vec3 u = up * (p.size * 0.5f);
      const Vec3 n = -forward;
      // The index of this sprite's first corner. All sprites of a system share one buffer, so the
      // second one starts at 4.
      const auto base = static_cast<uint32_t>(vertices.size() / kVertexFloats);
      PushVertex(vertices, p.position - r - u, n, 0.0f, 0.0f, c);
      PushVertex(vertices, p.position + r - u, n, 1.0f, 0.0f, c);
      PushVertex(vertices, p.position + r + u, n, 1.0f, 1.0f, c);
      PushVertex(vertices, p.position - r + u, n, 0.0f, 1.0f, c);
      indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    const auto material = system->sharedMaterial();
    UseMaterial(material ? material.get() : nullptr, ShadeMode::Sprite);
    if (!material)
      glUniform4f(_program->color, 1.0f, 1.0f, 1.0f, 1.0f);
    // Overrides what UseMaterial has just set from the material's texture, so it must follow it.
    glUniform1i(_program->hasTexture, GL_FALSE);
    DrawStream(vertices, indices);
  }
  // The next camera begins with a depth clear, which has no effect while the mask is off.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Appends a line as a strip: two vertices per point, half the width to either side, and two
// triangles per segment. Indices count from 0, so the vectors must come in empty, and the line
// needs at least two points, which CollectComponent has checked.
void GlRenderer::AppendLine(const engine::LineRenderer& line, const Vec3& eye,
                            const Vec3& cameraForward, const Vec3& cameraUp, bool ortho,
                            std::vector<float>& vertices, std::vector<uint32_t>& indices) const
{
  std::vector<Vec3> points;
  const int n = line.positionCount();
  points.reserve(static_cast<size_t>(n) + 1);
  for (int i = 0; i < n; ++i)
    points.push_back(line.GetWorldPosition(i));
  // The closing segment is made by repeating the first point at the end; with two points it would
  // only run back over the line.
  if (line.loop && n > 2)
    points.push_back(points.front());
  const size_t count = points.size();
  for (size_t i = 0; i < count; ++i)
  {
    // The tangent runs between the two neighbours, which smooths the bends. At the ends the point
    // itself takes the missing one's place, so the tangent follows the single segment there.
    const Vec3& prev = points[i == 0 ? 0 : i - 1];
    const Vec3& next = points[i + 1 < count ? i + 1 : count - 1];
    // Counted in points, not length: five points get 0, 0.25, 0.5, 0.75 and 1 however they are
    // spaced.
    const float fraction = static_cast<float>(i) / static_cast<float>(count - 1);
    const Vec3 toEye = ortho ? -cameraForward : SafeNormalize(eye - points[i], -cameraForward);
    const Vec3 tangent = SafeNormalize(next - prev, cameraUp);
    // At right angles to both the line and the view, so the strip shows its full width. A line
    // pointing straight at the eye has no such direction and takes one from the camera's up.
    const Vec3 side = SafeNormalize(glm::cross(tangent, toEye), glm::cross(cameraUp, toEye));
    const float halfWidth = 0.5f * line.WidthAt(fraction);
    const Color color = line.ColorAt(fraction);
    // A line between two points of a curved surface (a staple across an arm) runs just under
    // it: lifted a little towards the eye, along the line of sight, it shows on top of the
    // surface without moving on screen.
    const Vec3 lifted = points[i] + toEye * (kLineLift * glm::distance(eye, points[i]));
    PushVertex(vertices, lifted - side * halfWidth, toEye, fraction, 0.0f, color);
    PushVertex(vertices, lifted + side * halfWidth, toEye, fraction, 1.0f, color);
    if (i + 1 < count)
    {
      // Point i owns vertices 2i and 2i + 1. The segment from point 1 has a = 2 and the triangles
      // 2, 3, 5 and 2, 5, 4.
      const auto a = static_cast<uint32_t>(2 * i);
      indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
  }
}

// Sends the vertices and draws them at once, with the program and uniforms as they stand. The one
// buffer pair is refilled for each call; respecifying it whole lets the driver hand out new
// storage while an earlier draw still reads the old.
void GlRenderer::DrawStream(const std::vector<float>& vertices,
                            const std::vector<uint32_t>& indices)
{
  if (indices.empty())
    return;
  glBindVertexArray(_streamVao);
  glBindBuffer(GL_ARRAY_BUFFER, _streamVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
               vertices.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
}

// Sets the uniforms and texture a material decides, for the program in _program. Nothing is
// remembered between calls, so each draw sets them all and inherits none from the one before.
void GlRenderer::UseMaterial(const engine::Material* material, ShadeMode mode)
{
  const engine::Material& m = material ? *material : DefaultMaterial();
  glUniform1i(_program->mode, static_cast<GLint>(mode));
  glUniform4f(_program->color, m.color.r, m.color.g, m.color.b, m.color.a);
  const GLuint texture = m.mainTexture ? TextureFor(m.mainTexture) : 0;
  // Bound after TextureFor, which binds a texture itself only when it creates or refills one. A
  // result of 0 means no usable texture, and the white one takes its place.
  glBindTexture(GL_TEXTURE_2D, texture ? texture : _whiteTexture);
  glUniform1i(_program->hasTexture, texture ? GL_TRUE : GL_FALSE);
  glUniform4f(_program->uvTransform, m.mainTextureScale.x, m.mainTextureScale.y,
              m.mainTextureOffset.x, m.mainTextureOffset.y);
  glUniform1f(_program->wrap, m.wrap);
}

void GlRenderer::EnsureShadowMap(int size)
{
  // Cheap to call each frame: storage is made anew only when the size changes, for instance when
  // the quality switches between 1024 and 2048.
  if (_shadowTexture && _shadowSize == size)
    return;
  if (!_shadowTexture)
    glGenTextures(1, &_shadowTexture);
  glBindTexture(GL_TEXTURE_2D, _shadowTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a lookup returns whether the given depth passes against the stored one,
  // not the depth itself, and linear filtering can then soften the edges.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTexture, 0);
  // The framebuffer has depth only; without these two calls, GL may take it for incomplete for
  // want of a colour buffer.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  _shadowSize = size;
}

// Draws the depth of the opaque meshes as the shadow light sees them. Needs frame.shadowLight to
// be a valid index, which Render checks first. Returns false when nothing was drawn, and Render
// then picks a program that does not read the map.
bool GlRenderer::DrawShadowMap(Frame& frame)
{
  EnsureShadowMap(_shadowQuality == ShadowQuality::High ? 2048 : 1024);
  const LightData& light = frame.lights[static_cast<size_t>(frame.shadowLight)];
  // The scissor holds the window's rectangle and would cut the clear and the drawing in the map;
  // it is switched on again at the end.
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer);
  glViewport(0, 0, _shadowSize, _shadowSize);
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // Pushed back by the slope, so a lit surface does not shadow itself.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(_depthProgram.program);
  glUniformMatrix4fv(_depthProgram.viewProjection, 1, GL_FALSE,
                     glm::value_ptr(frame.shadowViewProjection));
  // Only what lies near the lit box casts: the rest of the world is far outside the map.
  const float reach = 3.0f * frame.shadowRadius;
  const auto planes = FrustumPlanes(frame.shadowViewProjection);
  int drawn = 0;
  for (const MeshDraw& draw : frame.meshes)
  {
    // The box's corners lie sqrt(1 + 1 + 4) = 2.45 radii from the light, so the reach of 3 takes
    // them in. The distance goes to the mesh's centre.
    if (glm::distance(draw.center, light.position) > reach ||
        !MayBeSeen(planes, draw.center, draw.radius))
      continue;
    GpuMesh* gpu = Upload(*draw.mesh);
    if (!gpu)
      continue;
    glUniformMatrix4fv(_depthProgram.model, 1, GL_FALSE, glm::value_ptr(draw.model));
    glBindVertexArray(gpu->vao);
    for (size_t s = 0; s < gpu->subMeshes.size(); ++s)
    {
      const auto& materials = *draw.materials;
      const engine::Material* material =
          materials.empty() ? nullptr : materials[std::min(s, materials.size() - 1)].get();
      if (material && (material->transparent || material->color.a < 0.999f))
        continue;
      const auto [start, indexCount] = gpu->subMeshes[s];
      if (indexCount == 0)
        continue;
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(start * sizeof(uint32_t)));
      ++drawn;
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Back to the default framebuffer, into which Render draws the cameras.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glEnable(GL_SCISSOR_TEST);
  return drawn > 0;
}

// Returns the GPU copy of a mesh, making or refreshing it when needed. Both the shadow pass and
// the cameras call it, but within a frame the data is sent once, as the second call finds the
// version equal.
GlRenderer::GpuMesh* GlRenderer::Upload(const engine::Mesh& mesh)
{
  GpuMesh& gpu = _meshes[mesh.id()];
  // Stamped before the early return, so a mesh that never changes also counts as used and is not
  // evicted.
  gpu.lastUsed = _frame;
  if (gpu.vao && gpu.version == mesh.version())
    return &gpu;
  if (!gpu.vao)
  {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ebo);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    SetVertexLayout();
  }
  gpu.version = mesh.version();

  const size_t count = mesh.vertexCount();
  const auto& positions = mesh.vertices();
  std::vector<Vec3> computed;
  const std::vector<Vec3>* normals = &mesh.normals();
  // A count that differs from the vertices, not just an empty list, is treated as missing, so the
  // loop below cannot read past the end. Texture coordinates and colours get the same test.
  if (normals->size() != count)
  {
    computed = ComputeNormals(mesh);
    normals = &computed;
  }
  const bool hasUv = mesh.uv().size() == count;
  const bool hasColors = mesh.colors().size() == count;
  std::vector<float> data;
  data.reserve(count * kVertexFloats);
  for (size_t i = 0; i < count; ++i)
  {
    const engine::Vec2 uv = hasUv ? mesh.uv()[i] : engine::Vec2(0.0f);
    PushVertex(data, positions[i], (*normals)[i], uv.x, uv.y,
               hasColors ? mesh.colors()[i] : Color::White());
  }
  // The element buffer is reached through the vertex array, so this bind must come before its
  // upload or the indices would go into another mesh's buffer. The array buffer is not part of
  // that state and is bound by itself.
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_DYNAMIC_DRAW);
  const auto& triangles = mesh.triangles();
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(triangles.size() * sizeof(uint32_t)), triangles.data(),
               GL_DYNAMIC_DRAW);
  gpu.subMeshes.clear();
  for (int s = 0; s < mesh.subMeshCount(); ++s)
  {
    const auto sub = mesh.subMesh(s);
    gpu.subMeshes.emplace_back(sub.indexStart, sub.indexCount);
  }
  return &gpu;
}

// Returns the GL name for a texture, sending its pixels if they are new or changed, or 0 for one
// without area. It may leave the texture bound on the active unit, so callers bind what they need
// afterwards.
GLuint GlRenderer::TextureFor(const std::shared_ptr<engine::Texture2D>& texture)
{
  if (texture->width() <= 0 || texture->height() <= 0)
    return 0;
  auto it = _textures.find(texture.get());
  // An entry whose texture has gone belongs to a dead texture that happened to share the address.
  if (it != _textures.end() && it->second.source.expired())
  {
    glDeleteTextures(1, &it->second.id);
    _textures.erase(it);
    it = _textures.end();
  }
  if (it == _textures.end())
  {
    GpuTexture fresh;
    // Kept to notice when the texture dies: the map's key is a bare address, which a new texture
    // may get again.
    fresh.source = texture;
    glGenTextures(1, &fresh.id);
    glBindTexture(GL_TEXTURE_2D, fresh.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    it = _textures.emplace(texture.get(), std::move(fresh)).first;
  }
  GpuTexture& gpu = it->second;
  gpu.lastUsed = _frame;
  // Painted textures change in place; a texture is sent again only when its revision moved.
  const bool resized = gpu.width != texture->width() || gpu.height != texture->height();
  if (resized || gpu.revision != texture->revision())
  {
    const auto pixels = texture->pixels();
    glBindTexture(GL_TEXTURE_2D, gpu.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // glTexSubImage2D only overwrites storage that exists and fits, so a change of size goes
    // through glTexImage2D, which allocates it.
    if (resized)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, pixels.data());
    else
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->width(), texture->height(), GL_RGBA,
                      GL_UNSIGNED_BYTE, pixels.data());
    // The minifying filter reads the smaller levels, which would still show the old picture
    // without this.
    glGenerateMipmap(GL_TEXTURE_2D);
    gpu.width = texture->width();
    gpu.height = texture->height();
    gpu.revision = texture->revision();
    ++_textureUploads;
  }
  return gpu.id;
}

// Runs at the end of Render, when no pointer to a GPU copy is in use any more. The loops step on
// from what erase returns, since the erased iterator is no longer valid.
void GlRenderer::Evict()
{
  for (auto it = _meshes.begin(); it != _meshes.end();)
  {
    // Last drawn in frame 100, a mesh is kept through frame 340 and freed in 341. If it is drawn
    // again later, Upload makes it anew.
    if (_frame - it->second.lastUsed > kEvictAfterFrames)
    {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ebo);
      it = _meshes.erase(it);
    }
    else
      ++it;
  }
  for (auto it = _textures.begin(); it != _textures.end();)
  {
    // A texture whose owner is gone cannot be drawn again, so it is freed without the wait.
    if (_frame - it->second.lastUsed > kEvictAfterFrames || it->second.source.expired())
    {
      glDeleteTextures(1, &it->second.id);
      it = _textures.erase(it);
    }
    else
      ++it;
  }
}

} // namespace app::gl
