// GLSL sources of the scene: lit meshes, shadow depth and the sky.
#pragma once

namespace engine::shaders {

inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform mat4 uLightViewProj;
uniform mat4 uReflProj;
uniform vec3 uScale;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLight;
out vec4 vRefl;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = normalize(uNormalMat * aNormal);
  // Box mapping in metres: textures keep their size on long track pieces.
  vec3 p = aPos * uScale;
  vec3 n = abs(aNormal);
  vUv = ((n.x > n.y && n.x > n.z) ? p.zy : ((n.y > n.z) ? p.xz : p.xy)) * 0.5;
  vLight = uLightViewProj * w;
  vRefl = uReflProj * vec4(aPos, 1.0);
  gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLight;
in vec4 vRefl;
uniform vec4 uColor;
uniform float uEmission;
uniform int uHasTex;
uniform sampler2D uTex;
uniform vec2 uTexOffset;
uniform vec2 uTexScale;
uniform int uHasRefl;
uniform sampler2D uRefl;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uPixelLights;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform int uShadowTaps;
uniform sampler2DShadow uShadow;
uniform float uShadowTexel;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
float shadowAt(vec3 n) {
  if (uShadowTaps == 0) return 1.0;
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float bias = 0.0008 + 0.002 * (1.0 - abs(dot(n, uLightDir)));
  if (uShadowTaps == 1) return texture(uShadow, vec3(p.xy, p.z - bias));
  float s = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y) s += texture(uShadow, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z - bias));
  return s / 9.0;
}
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec4 albedo = uColor;
  if (uHasTex == 1) albedo *= texture(uTex, vUv * uTexScale + uTexOffset);
  if (uHasRefl == 1) {
    vec3 r = texture(uRefl, vRefl.xy / vRefl.w).rgb;
    albedo.rgb = mix(albedo.rgb, r, 0.85);
  }
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  float diffuse = max(dot(n, -uLightDir), 0.0) * uPixelLights;
  vec3 col = albedo.rgb * (ambient + uLightColor * diffuse * shadowAt(n)) + albedo.rgb * uEmission;
  float d = distance(vWorld, uCamPos);
  float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  fragColor = vec4(mix(col, uFogColor, f * (2.0 - f)), albedo.a);
}
)";

inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uRotation;
uniform int uPattern;
uniform vec3 uSunDir;
out vec4 fragColor;
void main() {
  vec4 w = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(w.xyz / w.w);
  float t = dir.y;
  vec3 col = t >= 0.0 ? mix(uHorizon, uZenith, pow(clamp(t, 0.0, 1.0), 0.6))
                      : mix(uHorizon, uGround, clamp(-t * 4.0, 0.0, 1.0));
  float a = radians(uRotation);
  vec3 rd = vec3(cos(a) * dir.x - sin(a) * dir.z, dir.y, sin(a) * dir.x + cos(a) * dir.z);
  if (uPattern == 1 && t > 0.0) {
    float az = atan(rd.z, rd.x);
    float c = sin(az * 7.0 + t * 10.0) * sin(az * 3.0 - t * 25.0);
    col = mix(col, vec3(1.0), smoothstep(0.3, 0.9, c) * (1.0 - t) * 0.7);
  }
  float sun = max(dot(rd, uSunDir), 0.0);
  col += vec3(1.0, 0.9, 0.7) * (pow(sun, 300.0) * 1.5 + pow(sun, 8.0) * 0.2);
  fragColor = vec4(col, 1.0);
}
)";

}  // namespace engine::shaders
