#include "app/frontend/backend/GlShaders.h"

#include <vector>

namespace app::gl
{
namespace
{
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main()
{
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPosition = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec3 uCameraPosition;
uniform vec4 uColor;
uniform int uMode;
uniform bool uHasTexture;
uniform sampler2D uTexture;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uLightCount;
uniform int uLightType[8];
uniform vec3 uLightPosition[8];
uniform vec3 uLightDirection[8];
uniform vec3 uLightColor[8];
uniform float uLightRange[8];
uniform float uLightCosCutoff[8];
out vec4 fragColor;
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
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uCameraPosition - vWorldPosition);
  // Surfaces are lit from the side the camera sees, whatever their winding.
  if (dot(n, v) < 0.0)
    n = -n;
  vec3 diffuse = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 specular = vec3(0.0);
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
      vec3 toLight = uLightPosition[i] - vWorldPosition;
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
    float lambert = max(dot(n, l), 0.0);
    diffuse += uLightColor[i] * lambert * attenuation;
    vec3 h = normalize(l + v);
    specular += uLightColor[i] * pow(max(dot(n, h), 0.0), 40.0) * 0.18 * attenuation *
                step(0.0, lambert);
  }
  // Colours stay as they are up to the knee; above it they roll off towards white instead of
  // clipping, so a skin under the lamp and the room's fill keeps its shading.
  vec3 x = base.rgb * diffuse + specular;
  const float knee = 0.8;
  vec3 rolled = knee + (1.0 - knee) * (1.0 - exp(-(x - knee) / (1.0 - knee)));
  fragColor = vec4(mix(x, rolled, step(knee, x)), base.a);
}
)";

GLuint Compile(GLenum type, const char* source, std::string& error)
{
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE)
    return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
          " shader did not compile: " + log.data();
  glDeleteShader(shader);
  return 0;
}
} // namespace

bool SurfaceProgram::Build(std::string& error)
{
  const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
  if (!vs)
    return false;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
  if (!fs)
  {
    glDeleteShader(vs);
    return false;
  }
  program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE)
  {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("shader program did not link: ") + log;
    Destroy();
    return false;
  }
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
  lightType = at("uLightType");
  lightPosition = at("uLightPosition");
  lightDirection = at("uLightDirection");
  lightColor = at("uLightColor");
  lightRange = at("uLightRange");
  lightCosCutoff = at("uLightCosCutoff");
  return true;
}

void SurfaceProgram::Destroy()
{
  if (program)
    glDeleteProgram(program);
  program = 0;
}

void SetVertexLayout()
{
  constexpr GLsizei stride = kVertexFloats * sizeof(float);
  const auto offset = [](size_t floats)
  { return reinterpret_cast<const void*>(floats * sizeof(float)); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, offset(3));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, offset(6));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, offset(8));
}

} // namespace app::gl
