#pragma once

#include <GL/glew.h>
#include <string>

namespace app::gl
{

// How the surface program shades a draw.
enum class ShadeMode : GLint
{
  Lit = 0,    // material colour and texture under the scene's lights
  Unlit = 1,  // material colour and texture as they are (lines)
  Sprite = 2, // a soft round dot (particles)
};

constexpr int kMaxLights = 8;

// The one program every scene draw uses. Vertex layout (floats, interleaved): position 3,
// normal 3, uv 2, colour 4.
struct SurfaceProgram
{
  GLuint program = 0;
  GLint model = -1;
  GLint normalMatrix = -1;
  GLint viewProjection = -1;
  GLint cameraPosition = -1;
  GLint color = -1;
  GLint mode = -1;
  GLint hasTexture = -1;
  GLint texture = -1;
  GLint uvTransform = -1;
  GLint ambientSky = -1;
  GLint ambientGround = -1;
  GLint lightCount = -1;
  GLint lightType = -1;
  GLint lightPosition = -1;
  GLint lightDirection = -1;
  GLint lightColor = -1;
  GLint lightRange = -1;
  GLint lightCosCutoff = -1;
  GLint wrap = -1;
  GLint shadowMatrix = -1;
  GLint shadowLight = -1;
  GLint shadowMap = -1;
  GLint shadowTexel = -1;

  // Compiles and links with `shadowTaps` shadow-map taps per pixel (0: no shadow code), the
  // lights evaluated per pixel or, with `vertexLighting`, per vertex; false with the compiler's
  // log in `error`.
  bool Build(int shadowTaps, bool vertexLighting, std::string& error);
  void Destroy();
};

// The shadow pass's program: positions only, depth only.
struct DepthProgram
{
  GLuint program = 0;
  GLint model = -1;
  GLint viewProjection = -1;

  bool Build(std::string& error);
  void Destroy();
};

constexpr GLsizei kVertexFloats = 12;
// Points the bound VAO's attributes 0..3 at the bound array buffer in the layout above.
void SetVertexLayout();

} // namespace app::gl
