/*
 * Holds the GLSL sources of the surface and shadow-depth programs and turns them into linked GL
 * programs with their uniform locations looked up. One surface source yields several variants:
 * Build puts a version line and two defines in front, then the shared lighting function, then the
 * stage's own code. Compiling and linking pass failures up as a zero name plus a message in the
 * caller's error string. The GL context must be current for the functions here. The vertex layout
 * set at the end has to agree with the attribute locations written in the shader text.
 */
#include "app/frontend/backend/GlShaders.h"

#include <string>
#include <vector>

namespace app::gl
{
namespace
{
// The scene's lights, shared by both stages: the fragment stage lights every pixel, or, with
// VERTEX_LIGHTING, the vertex stage lights the corners and the pixels blend them.
const char* kLighting = R"(
uniform vec3 uCameraPosition;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uLightCount;
uniform int uLightType[8];
uniform vec3 uLightPosition[8];
uniform vec3 uLightDirection[8];
uniform vec3 uLightColor[8];
uniform float uLightRange[8];
uniform float uLightCosCutoff[8];
// Light wrapped round the terminator (0: plain Lambert), for skin.
uniform float uWrap;
// The light whose shadow map is drawn (-1: none).
uniform int uShadowLight;
// Adds the lights' diffuse and highlight at `position` with normal `normal` (either side), the
// shadow light's scaled by `shadow`.
void Light(vec3 position, vec3 normal, float shadow, out vec3 diffuse, out vec3 specular)
{
  vec3 n = normalize(normal);
  vec3 v = normalize(uCameraPosition - position);
  // Surfaces are lit from the side the camera sees, whatever their winding.
  if (dot(n, v) < 0.0)
    n = -n;
  diffuse = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  specular = vec3(0.0);
  for (int i = 0; i < uLightCount; ++i)
  {
    vec3 l;
    float attenuation = 1.0;
    if (uLightType[i] == 0)
    {
      l = -uLightDirection[i];
    }
    else
    {
      vec3 toLight = uLightPosition[i] - position;
      float distance = length(toLight);
      l = toLight / max(distance, 1e-4);
      // Inverse-square-like falloff over the light's range, faded to nothing at its end.
      float d = distance / max(uLightRange[i], 1e-4);
      attenuation = 1.0 / (1.0 + 25.0 * d * d) * clamp(5.0 * (1.0 - d), 0.0, 1.0);
      if (uLightType[i] == 2)
      {
        float cosAngle = dot(-l, uLightDirection[i]);
        attenuation *= smoothstep(uLightCosCutoff[i], mix(uLightCosCutoff[i], 1.0, 0.2), cosAngle);
      }
    }
    if (i == uShadowLight)
      attenuation *= shadow;
    float cosine = dot(n, l);
    // Wrapped light reaches past the terminator, warmer there: light scattered under the skin.
    float wrapped = max((cosine + uWrap) / (1.0 + uWrap), 0.0);
    vec3 scatter = mix(vec3(1.0), vec3(1.0, 0.6, 0.5), uWrap * (wrapped - max(cosine, 0.0)));
    diffuse += uLightColor[i] * scatter * (wrapped * attenuation);
    // The highlight's power 40 by squaring: pow costs a software renderer an exp and a log.
    float s = max(dot(n, normalize(l + v)), 0.0);
    float s8 = s * s;
    s8 *= s8;
    s8 *= s8;
    float s32 = s8 * s8;
    s32 *= s32;
    specular += uLightColor[i] * (s32 * s8 * 0.18 * attenuation * step(0.0, cosine));
  }
}
)";

const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;
uniform mat4 uShadowMatrix;
uniform int uMode;
out vec3 vWorldPosition;
out vec3 vShadowPosition;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
#if VERTEX_LIGHTING
out vec3 vDiffuse;
out vec3 vSpecular;
#endif
void main()
{
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPosition = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vColor = aColor;
  vec4 shadow = uShadowMatrix * world;
  vShadowPosition = shadow.xyz / shadow.w;
  gl_Position = uViewProjection * world;
#if VERTEX_LIGHTING
  vDiffuse = vec3(1.0);
  vSpecular = vec3(0.0);
  if (uMode == 0)
    Light(vWorldPosition, vNormal, 1.0, vDiffuse, vSpecular);
#endif
}
)";

// Compiled once per shadow quality, with SHADOW_TAPS 0 (no shadow code at all: a software
// renderer runs both sides of a branch), 1 or 4 defined in front, and VERTEX_LIGHTING 0 or 1.
const char* kFragmentShader = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vShadowPosition;
#if VERTEX_LIGHTING
in vec3 vDiffuse;
in vec3 vSpecular;
#endif
uniform vec4 uColor;
uniform int uMode;
uniform bool uHasTexture;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
out vec4 fragColor;
float Lit(vec3 p)
{
#if SHADOW_TAPS == 0
  return 1.0;
#else
  // Outside the map: lit. A little towards the light, so a curved surface does not shadow
  // itself in stripes.
  float inside = step(0.0, p.x) * step(p.x, 1.0) * step(0.0, p.y) * step(p.y, 1.0) * step(p.z, 1.0);
  p.z -= 0.002;
#if SHADOW_TAPS == 1
  float lit = texture(uShadowMap, p);
#else
  float t = uShadowTexel;
  float lit = 0.25 * (texture(uShadowMap, p + vec3(-t, -t, 0.0)) +
                      texture(uShadowMap, p + vec3(t, -t, 0.0)) +
                      texture(uShadowMap, p + vec3(-t, t, 0.0)) +
                      texture(uShadowMap, p + vec3(t, t, 0.0)));
#endif
  return mix(1.0, lit, inside);
#endif
}
void main()
{
  vec4 base = uColor * vColor;
  if (uMode == 2)
  {
    vec2 d = vUv * 2.0 - 1.0;
    float r = dot(d, d);
    // Transparent outside the dot rather than discarded: a program that may discard loses the
    // early depth test on software renderers, for every draw.
    base.a *= 1.0 - smoothstep(0.35, 1.0, r);
    base.rgb *= 1.15 - 0.3 * r;
    fragColor = base;
    return;
  }
  if (uHasTexture)
    base *= texture(uTexture, vUv);
  if (uMode == 1)
  {
    fragColor = base;
    return;
  }
  // Lighting adds up in linear light; colours and the screen are sRGB, taken as gamma 2 (a
  // square and a square root: a software renderer pays dearly for pow).
  vec3 albedo = base.rgb * base.rgb;
#if VERTEX_LIGHTING
  vec3 diffuse = vDiffuse;
  vec3 specular = vSpecular;
#else
  vec3 diffuse, specular;
  Light(vWorldPosition, vNormal, Lit(vShadowPosition), diffuse, specular);
#endif
  // Colours stay as they are up to the knee; above it they roll off towards white instead of
  // clipping, so a skin under the lamp and the room's fill keeps its shading.
  vec3 x = sqrt(max(albedo * diffuse + specular, vec3(0.0)));
  const float knee = 0.8;
  vec3 rolled = knee + (1.0 - knee) * (1.0 - exp(-(x - knee) / (1.0 - knee)));
  fragColor = vec4(mix(x, rolled, step(knee, x)), base.a);
}
)";

// The shadow pass: depth only, from the light.
const char* kDepthVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
void main()
{
  gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

// Empty on purpose: the rasterizer writes the depth from gl_Position without help, and the pass
// has no colour to output.
const char* kDepthFragmentShader = R"(#version 330 core
void main()
{
}
)";

// Returns the new shader, which the caller then owns, or 0 with `error` set and the failed shader
// already deleted.
GLuint Compile(GLenum type, const char* source, std::string& error)
{
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE)
    return shader;
  // The reported length counts the terminating zero, and it is 0 when the driver has no log.
  // Keeping at least one zeroed byte means log.data() can be appended as a C string in either
  // case.
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
          " shader did not compile: " + log.data();
  glDeleteShader(shader);
  return 0;
}

// Returns a linked program the caller must delete, or 0 with the reason in `error`. Each early
// return first frees what was made before it, so a failed build leaves no GL objects behind.
GLuint Link(const char* vertex, const char* fragment, std::string& error)
{
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs)
    return 0;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs)
  {
    // The vertex shader compiled but has no program to belong to yet, so it has to be released by
    // hand.
    glDeleteShader(vs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Deleting an attached shader only marks it; GL frees it once the program that holds it is
  // deleted. Doing this before the status check covers both the success and the failure path.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE)
    return program;
  // The zeroed buffer gives an empty string if the driver writes nothing; a log longer than 2047
  // characters is cut off.
  char log[2048] = {};
  glGetProgramInfoLog(program, sizeof log, nullptr, log);
  error = std::string("shader program did not link: ") + log;
  glDeleteProgram(program);
  return 0;
}
} // namespace

bool SurfaceProgram::Build(int shadowTaps, bool vertexLighting, std::string& error)
{
  // The version directive must come before everything but comments and white space, and the
  // defines before the code that tests them. Build(4, false, error) therefore starts with
  // "#version 330 core", then SHADOW_TAPS 4 and VERTEX_LIGHTING 0. Both stages get the same head,
  // which keeps the uniforms they share declared alike, as linking requires.
  const std::string head = std::string("#version 330 core\n#define SHADOW_TAPS ") +
                           std::to_string(shadowTaps) + "\n#define VERTEX_LIGHTING " +
                           (vertexLighting ? "1" : "0") + "\n" + kLighting;
  const std::string vertex = head + kVertexShader;
  const std::string fragment = head + kFragmentShader;
  program = Link(vertex.c_str(), fragment.c_str(), error);
  if (!program)
    return false;
  // Locations are valid for this one linked program, so each variant looks up its own. A uniform
  // the compiler dropped gives -1, for instance the shadow map with SHADOW_TAPS 0; GL silently
  // ignores uploads to -1, so callers can set the same uniforms on any variant.
  auto at = [this](const char* name) { return glGetUniformLocation(program, name); };
  model = at("uModel");
  normalMatrix = at("uNormalMatrix");
  viewProjection = at("uViewProjection");
  cameraPosition = at("uCameraPosition");
  color = at("uColor");
  mode = at("uMode");
  hasTexture = at("uHasTexture");
  texture = at("uTexture");
  uvTransform = at("uUvTransform");
  ambientSky = at("uAmbientSky");
  ambientGround = at("uAmbientGround");
  lightCount = at("uLightCount");
  // The bare name of an array uniform gives the location of its element 0, from which a whole run
  // of lights can be uploaded in one call. The arrays hold 8 entries in the shader, the same
  // number as kMaxLights; change both together.
  lightType = at("uLightType");
  lightPosition = at("uLightPosition");
  lightDirection = at("uLightDirection");
  lightColor = at("uLightColor");
  lightRange = at("uLightRange");
  lightCosCutoff = at("uLightCosCutoff");
  wrap = at("uWrap");
  shadowMatrix = at("uShadowMatrix");
  shadowLight = at("uShadowLight");
  shadowMap = at("uShadowMap");
  shadowTexel = at("uShadowTexel");
  return true;
}

// Uses its sources as they are, since they carry their own version line and have no variants. On
// failure program is 0 and the locations keep their earlier values.
bool DepthProgram::Build(std::string& error)
{
  program = Link(kDepthVertexShader, kDepthFragmentShader, error);
  if (!program)
    return false;
  model = glGetUniformLocation(program, "uModel");
  viewProjection = glGetUniformLocation(program, "uViewProjection");
  return true;
}

// Clearing the name makes a second call do nothing. The uniform locations stay as they were and
// mean nothing until the next Build.
void DepthProgram::Destroy()
{
  if (program)
    glDeleteProgram(program);
  program = 0;
}

void SurfaceProgram::Destroy()
{
  if (program)
    glDeleteProgram(program);
  program = 0;
}

// Both the VAO and the array buffer must be bound beforehand, because each pointer call records
// the buffer bound at that moment in the VAO. With 12 floats a vertex takes 48 bytes, and the
// attributes start at bytes 0, 12, 24 and 32. The depth shader reads location 0 only, so a VAO set
// up here serves it too.
void SetVertexLayout()
{
  constexpr GLsizei stride = kVertexFloats * sizeof(float);
  // GL takes a byte offset into the bound buffer disguised as a pointer: 3 floats become 12 bytes.
  const auto offset = [](size_t floats)
  { return reinterpret_cast<const void*>(floats * sizeof(float)); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, offset(3));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, offset(6));
  // The colour's four floats fill 8 to 11 and end the vertex; adding an attribute means raising
  // kVertexFloats as well.
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, offset(8));
}

} // namespace app::gl
