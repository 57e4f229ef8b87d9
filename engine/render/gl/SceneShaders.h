// GLSL sources of the scene: lit meshes, shadow depth and the sky with its ground and haze.
#pragma once
#include <string>

namespace engine::shaders {

// Haze and the tone curve, shared by the meshes and the sky so that the drawn ground and the
// ground the sky carries on beyond it meet without a seam.
inline constexpr const char* kCommon = R"(
uniform vec2 uFog;
uniform float uGroundFog;
uniform vec3 uFogColor;
// Haze thickens with distance. The ground, seen from high decks, thins out into it slowly and
// only closes at the horizon; everything else is fully hazed where drawing ends, so nothing
// pops out at the far clip.
float fogAt(float d, bool ground) {
  float scale = ground ? uGroundFog : max((uFog.y - uFog.x) * 0.5, 0.001);
  float f = 1.0 - exp(-max(d - uFog.x, 0.0) / scale);
  return ground ? f : max(f, smoothstep(uFog.y * 0.8, uFog.y, d));
}
// A light shoulder: colours up to 0.8 stay as authored, brighter ones roll off instead of clipping.
vec3 toneMap(vec3 c) {
  vec3 k = vec3(0.8);
  vec3 rolled = k + (1.0 - k) * (1.0 - exp(-(c - k) / (1.0 - k)));
  return mix(c, rolled, step(k, c));
}
)";

// Needs no shared prefix, since it carries its own version line. Box mapping drops the axis the
// normal leans on most and halves the rest, so a texture tile spans 2 metres: a unit cube scaled
// to 10 along z shows 5 repeats on its side. The test uses the unrotated normal, so the texture
// turns with the object. `vNormal` has unit length, which makes `uShadowOffset` a distance in
// world units. `vRefl` starts from `aPos` rather than the world position, so `uReflProj` must
// already contain the model matrix.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform int uHasUv;
uniform mat4 uLightViewProj;
uniform mat4 uReflProj;
uniform vec3 uScale;
uniform float uShadowOffset;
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
  // Meshes laid out with their own coordinates (track surfaces) keep them: markings follow bends.
  vUv = uHasUv == 1 ? aUv : ((n.x > n.y && n.x > n.z) ? p.zy : ((n.y > n.z) ? p.xz : p.xy)) * 0.5;
  // The shadow lookup starts a little off the surface along its normal: no self-shadow acne.
  vLight = uLightViewProj * vec4(w.xyz + vNormal * uShadowOffset, 1.0);
  vRefl = uReflProj * vec4(aPos, 1.0);
  gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kMeshFragmentBody = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLight;
in vec4 vRefl;
uniform vec4 uColor;
uniform float uEmission;
uniform float uGloss;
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
uniform int uIsGround;
out vec4 fragColor;
// SHADOW_TAPS (1, 4 or 9 lookups, or 0 for none) is fixed when the program is built: software GL
// runs every branch of a shader for every pixel, so the lookups of the other filters would be
// paid for too. uShadowTaps 0 turns the shadows off for a pass (mirrors).
float shadowAt() {
#if SHADOW_TAPS == 0
  return 1.0;
#else
  if (uShadowTaps == 0) return 1.0;
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float z = p.z - 0.0004;
  // Every lookup is a filtered 2 × 2 comparison; more of them soften the edge further.
#if SHADOW_TAPS == 1
  return texture(uShadow, vec3(p.xy, z));
#elif SHADOW_TAPS == 4
  float s = texture(uShadow, vec3(p.xy + vec2(-0.7, -0.3) * uShadowTexel, z));
  s += texture(uShadow, vec3(p.xy + vec2(0.3, -0.7) * uShadowTexel, z));
  s += texture(uShadow, vec3(p.xy + vec2(0.7, 0.3) * uShadowTexel, z));
  s += texture(uShadow, vec3(p.xy + vec2(-0.3, 0.7) * uShadowTexel, z));
  return s * 0.25;
#else
  float s = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y) s += texture(uShadow, vec3(p.xy + vec2(x, y) * uShadowTexel, z));
  return s / 9.0;
#endif
#endif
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
  float lit = max(dot(n, -uLightDir), 0.0) * uPixelLights;
  float shade = lit > 0.0 ? shadowAt() : 1.0;
  vec3 col = albedo.rgb * (ambient + uLightColor * lit * shade) + albedo.rgb * uEmission;
  vec3 toEye = uCamPos - vWorld;
  float d = length(toEye);
  if (uGloss > 0.0) {
    // Paint and glass: a sun highlight and a rim that picks up the sky.
    vec3 v = toEye / max(d, 0.0001);
    vec3 h = normalize(v - uLightDir);
    float spec = pow(max(dot(n, h), 0.0), mix(16.0, 96.0, uGloss)) * uGloss * shade * uPixelLights;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 4.0) * uGloss * 0.5;
    col += uLightColor * spec + uSkyAmbient * rim;
  }
  fragColor = vec4(toneMap(mix(col, uFogColor, fogAt(d, uIsGround == 1))), albedo.a);
}
)";

// Only the position is read, at the same attribute location 0 as in `kMeshVertex`, so a mesh's
// vertex array serves both programs. `uLightViewProj` must hold the same matrix in both as well,
// or the lookup in the mesh shader would land on the wrong texel.
inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

// Empty on purpose: the depth that the shadow map keeps is written by the rasteriser, without a
// colour output. As no texture is read and nothing is discarded, a caster throws the shadow of its
// full geometry.
inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// One oversized triangle made from the vertex number alone: 0, 1 and 2 give (-1, -1), (3, -1) and
// (-1, 3), which covers the whole square with no diagonal seam. Draw it with 3 vertices and a
// vertex array bound, as the core profile demands one even without attributes. Depth 1 puts it on
// the far plane.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sky's own look by direction in the sky's turned frame: the gradient, the cloud deck and the
// far hills, and in alpha where the open sky shows (the sun shines there only). It changes only
// with the scene's sky, so it is drawn once into a cube map (one face at a time, `uFace` turning
// the face's square into directions) and looked up every frame.
inline constexpr const char* kSkyBakeFragmentBody = R"(
in vec2 vNdc;
uniform mat3 uFace;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform float uClouds;
uniform float uHills;
uniform float uHillSeed;
uniform vec3 uGroundLit;
uniform sampler2D uNoise;
out vec4 fragColor;
float noiseAt(vec2 p) { return texture(uNoise, p / 128.0).r; }
float hillHeight(float az) {
  float s = uHillSeed;
  float h = 0.55 + 0.25 * sin(az * 2.0 + s) + 0.15 * sin(az * 5.0 + s * 2.3) + 0.08 * sin(az * 13.0 + s * 0.7);
  return uHills * clamp(h + 0.1 * noiseAt(vec2(az * 9.0, s)), 0.05, 1.2);
}
vec3 cloudsOver(vec3 col, vec3 rd) {
  if (uClouds <= 0.0 || rd.y <= 0.0) return col;
  // A cloud deck seen from below: noise laid on a plane above the camera.
  vec2 p = rd.xz / (rd.y + 0.12) * 1.6;
  float n = noiseAt(p) * 0.5 + noiseAt(p * 2.1 + 7.0) * 0.28 + noiseAt(p * 4.3 + 13.0) * 0.14 +
            noiseAt(p * 8.7 + 29.0) * 0.08;
  float cover = smoothstep(1.0 - uClouds, 1.15 - uClouds * 0.6, n);
  vec3 lit = mix(uHorizon, vec3(1.0), 0.75) * (0.82 + 0.25 * n);
  return mix(col, lit, cover * smoothstep(0.0, 0.18, rd.y) * 0.92);
}
void main() {
  vec3 rd = normalize(uFace * vec3(vNdc, 1.0));
  float t = rd.y;
  vec3 col = mix(uHorizon, uZenith, pow(clamp(t, 0.0, 1.0), 0.6));
  col = cloudsOver(col, rd);
  float open = t < 0.0 ? 0.0 : 1.0;
  if (uHills > 0.0 && t < uHills * 1.3) {
    float top = hillHeight(atan(rd.z, rd.x));
    if (t < top) {
      open = 0.0;
      // Far hills: darker at the crest, lost in the haze towards their foot.
      float up = clamp(t / top, 0.0, 1.0);
      vec3 hill = mix(uGroundLit * 0.7, uHorizon * 0.8, 0.35);
      col = mix(uHorizon, hill, mix(0.12, 0.6, up));
    }
  }
  if (t < 0.0) col = uHorizon;
  fragColor = vec4(col, open);
}
)";

// Every frame, drawn in two parts split at the horizon so that each pixel runs only its own
// side's work: above it the baked sky turned by "_Rotation" and the sun; below it the ground
// that goes on from the scene's ground plane into the haze (SKY_BELOW).
inline constexpr const char* kSkyPartVertex = R"(#version 330 core
uniform vec2 uPart[9];
out vec2 vNdc;
void main() {
  vNdc = uPart[gl_VertexID];
  gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

// The unprojected point is used directly as a direction, without taking off the camera position,
// so `uInvViewProj` must come from a view without its translation. Above the horizon only the cube
// lookup is turned: at 90 degrees, direction (1, 0, 0) reads the cube at (0, 0, 1), while the sun
// stays at `uSunDir`. The cube's alpha hides the sun behind the hills. Below it, the ray meets the
// ground at height over slope: 10 up with `dir.y` -0.1 gives 100. The 1e-4 floor keeps that finite
// at the horizon, and a camera at or under the plane gets the plain horizon colour.
inline constexpr const char* kSkyFragmentBody = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
out vec4 fragColor;
#ifdef SKY_BELOW
uniform vec3 uHorizon;
uniform vec3 uCamPos;
uniform int uHasGround;
uniform float uGroundHeight;
uniform vec3 uGroundLit;
uniform sampler2D uNoise;
float noiseAt(vec2 p) { return texture(uNoise, p / 128.0).r; }
#else
uniform float uRotation;
uniform vec3 uSunDir;
uniform samplerCube uSkyCube;
#endif
void main() {
  vec4 w = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(w.xyz / w.w);
#ifdef SKY_BELOW
  vec3 col = uHorizon;
  float above = uCamPos.y - uGroundHeight;
  if (uHasGround == 1 && above > 0.0) {
    float d = above / max(-dir.y, 1e-4);
    vec3 p = uCamPos + dir * d;
    float patch = noiseAt(p.xz * 0.012) * 0.6 + noiseAt(p.xz * 0.05) * 0.4;
    vec3 ground = uGroundLit * (0.88 + 0.24 * patch);
    col = mix(ground, uFogColor, fogAt(d, true));
  }
#else
  float a = radians(uRotation);
  vec3 rd = vec3(cos(a) * dir.x - sin(a) * dir.z, dir.y, sin(a) * dir.x + cos(a) * dir.z);
  vec4 sky = texture(uSkyCube, rd);
  float sun = max(dot(dir, uSunDir), 0.0);
  vec3 col = sky.rgb + vec3(1.0, 0.9, 0.7) * (pow(sun, 300.0) * 1.5 + pow(sun, 8.0) * 0.2) * sky.a;
#endif
  fragColor = vec4(toneMap(col), 1.0);
}
)";

// A picture drawn scaled over the whole target (the 3D view onto the window-sized frame).
inline constexpr const char* kCopyVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Applies no tone curve, because the mesh and sky shaders have already done so and a second pass
// would dull the bright colours again. Alpha is copied along with the colour.
inline constexpr const char* kCopyFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() { fragColor = texture(uPicture, vUv); }
)";

// Builds a full fragment source from a body that has no version line of its own. With `uFog` (0,
// 1000), the shared haze reaches 63% at distance 500 for ordinary objects, and the tone curve
// takes 1.0 to about 0.93. The result is a temporary, so a pointer from `c_str()` lasts only to
// the end of the calling expression.
inline std::string withCommon(const char* body, const char* defines = "") {
  // GLSL wants the version line first, and the defines must precede any `#if` that tests them.
  // `kCommon` opens with a line break, so a single define may omit its own, but several need one
  // between them.
  return std::string("#version 330 core\n") + defines + kCommon + body;
}

}  // namespace engine::shaders
