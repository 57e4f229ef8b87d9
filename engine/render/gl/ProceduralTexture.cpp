// The procedural texture patterns.
#include "engine/render/gl/ProceduralTexture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>

namespace engine {

namespace {

// Turns a texture name into an RGBA image. The words in the lowercased name choose a pattern, its
// characters seed the noise, and generate() samples the pattern once per texel. The noise is
// layered: hash32() scrambles an integer, cellNoise() turns a grid cell into a value, valueNoise()
// blends neighbouring cells and fractal() sums several scales. The same name gives the same
// picture every time, as nothing else feeds the seed.
std::uint32_t hash32(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// The low 16 bits of the hash are scaled to 0 to 1, both ends included. Coordinates are masked to
// 0 to 1023, so larger periods would repeat early.
float cellNoise(int x, int y, std::uint32_t seed) {
  const std::uint32_t k = hash32(static_cast<std::uint32_t>(x & 1023) * 73856093U ^
                                 static_cast<std::uint32_t>(y & 1023) * 19349663U ^ seed);
  return static_cast<float>(k & 0xFFFF) / 65535.0f;
}

// Smooth value noise that tiles over period cells.
float valueNoise(float x, float y, int period, std::uint32_t seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto at = [&](int xi, int yi) {
    // The second modulo brings negative cells into range: with period 4, −1 becomes 3. Cell 4
    // becomes 0, which joins the right edge to the left.
    return cellNoise(((xi % period) + period) % period, ((yi % period) + period) % period, seed);
  };
  // This curve is flat at both ends, so the slope does not jump at cell borders and the grid stays
  // hidden.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = glm::mix(at(x0, y0), at(x0 + 1, y0), sx), b = glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx);
  return glm::mix(a, b, sy);
}

float fractal(float u, float v, std::uint32_t seed) {
  float sum = 0, amp = 0.5f;
  for (int octave = 0, period = 4; octave < 4; ++octave, period *= 2, amp *= 0.5f)
    sum += amp * valueNoise(u * static_cast<float>(period), v * static_cast<float>(period), period,
                            seed + static_cast<std::uint32_t>(octave));
  return sum / 0.9375f;
}

using Pattern = std::function<glm::vec3(float u, float v)>;

bool has(const std::string& lower, const char* word) { return lower.find(word) != std::string::npos; }

// "road4": the lanes a road texture is painted for (2 when the name gives none, at most 8).
int lanesIn(const std::string& lower) {
  const size_t at = lower.find_first_of("0123456789");
  // A single digit is read, the first anywhere in the name; 0 is raised to 1 and 9 lowered to 8.
  return at == std::string::npos ? 2 : std::clamp(lower[at] - '0', 1, 8);
}

// Road markings are thin across a whole road's width: those textures get more texels.
int sizeFor(const std::string& lower) { return has(lower, "road") ? 256 : ProceduralTexture::kSize; }

// The first matching word wins, so the order of the tests matters: a name with both "stripe" and
// "road" gets stripes. The patterns capture the seed by value because they run after this function
// has returned.
Pattern patternFor(const std::string& lower, std::uint32_t seed) {
  if (has(lower, "checker") || has(lower, "check"))
    return [](float u, float v) {
      // At u = 0.3, v = 0.2 the cells are 2 and 1; their sum is odd, so the texel is dark. Eight
      // cells, an even count, let the colours alternate across the tile's edge too.
      const bool odd = (static_cast<int>(u * 8) + static_cast<int>(v * 8)) % 2;
      return glm::vec3(odd ? 0.35f : 1.0f);
    };
  if (has(lower, "hazard"))
    return [](float u, float v) {
      // Points with equal u + v share a band, which makes the stripes diagonal.
      const bool dark = static_cast<int>(std::floor((u + v) * 8)) % 2;
      return dark ? glm::vec3(0.1f) : glm::vec3(1.0f, 0.82f, 0.1f);
    };
  if (has(lower, "stripe"))
    return [](float u, float v) {
      const bool dark = static_cast<int>(std::floor((u + v) * 6)) % 2;
      return glm::vec3(dark ? 0.55f : 1.0f);
    };
  if (has(lower, "camo"))
    return [seed](float u, float v) {
      const float n = fractal(u, v, seed);
      if (n < 0.38f) return glm::vec3(0.24f, 0.28f, 0.16f);
      if (n < 0.5f) return glm::vec3(0.45f, 0.42f, 0.28f);
      if (n < 0.62f) return glm::vec3(0.33f, 0.45f, 0.22f);
      return glm::vec3(0.16f, 0.18f, 0.12f);
    };
  if (has(lower, "grid") || has(lower, "tile"))
    return [](float u, float v) {
      const float fu = std::fmod(u * 4, 1.0f), fv = std::fmod(v * 4, 1.0f);
      return glm::vec3(fu < 0.06f || fv < 0.06f ? 0.45f : 1.0f);
    };
  if (has(lower, "brick"))
    return [](float u, float v) {
      const int row = static_cast<int>(v * 8);
      // Every other row is shifted by half a brick. Joints take 6% of a brick's length and 10% of
      // its height.
      const float fu = std::fmod(u * 4 + (row % 2 ? 0.5f : 0.0f), 1.0f), fv = std::fmod(v * 8, 1.0f);
      return fu < 0.06f || fv < 0.1f ? glm::vec3(0.85f) : glm::vec3(0.72f, 0.3f, 0.22f);
    };
  if (has(lower, "wood"))
    return [seed](float u, float v) {
      // The sine alone gives ten straight bands along v; the noise shifts their phase so that they
      // bend like grain.
      const float ring = 0.5f + 0.5f * std::sin((v * 20 + fractal(u, v, seed) * 6) * 3.14159f);
      return glm::mix(glm::vec3(0.45f, 0.28f, 0.14f), glm::vec3(0.7f, 0.5f, 0.3f), ring);
    };
  if (has(lower, "road"))
    return [seed, lanes = lanesIn(lower)](float u, float v) {
      // One tile spans the road's whole width: solid edge lines, dashed lines between the lanes.
      const glm::vec3 tar(0.55f + 0.25f * fractal(u * 2, v * 2, seed));
      const glm::vec3 paint(1.0f);
      if ((u > 0.025f && u < 0.045f) || (u > 0.955f && u < 0.975f)) return paint;
      // Four lanes put lines at u = 0.25, 0.5 and 0.75, each about four texels wide at 256. The
      // dashes cover the first half of each half tile in v.
      for (int k = 1; k < lanes; ++k)
        if (std::fabs(u - static_cast<float>(k) / static_cast<float>(lanes)) < 0.008f && std::fmod(v * 2, 1.0f) < 0.5f)
          return paint;
      return tar;
    };
  if (has(lower, "kerb"))
    return [](float u, float v) {
      // Blocks of red and white along the kerb, a darker lip on its inner side.
      const bool red = std::fmod(v * 2, 1.0f) < 0.5f;
      const glm::vec3 c = red ? glm::vec3(0.85f, 0.12f, 0.1f) : glm::vec3(0.95f);
      return u < 0.12f ? c * 0.7f : c;
    };
  if (has(lower, "asphalt") || has(lower, "track"))
    return [seed](float u, float v) { return glm::vec3(0.55f + 0.25f * fractal(u * 2, v * 2, seed)); };
  if (has(lower, "grass"))
    return [seed](float u, float v) {
      return glm::mix(glm::vec3(0.25f, 0.5f, 0.15f), glm::vec3(0.45f, 0.7f, 0.25f), fractal(u, v, seed));
    };
  if (has(lower, "water"))
    return [seed](float u, float v) {
      return glm::mix(glm::vec3(0.15f, 0.35f, 0.6f), glm::vec3(0.5f, 0.75f, 0.95f), fractal(u, v, seed));
    };
  if (has(lower, "sand"))
    return [seed](float u, float v) {
      return glm::mix(glm::vec3(0.8f, 0.7f, 0.5f), glm::vec3(0.95f, 0.88f, 0.7f), fractal(u, v, seed));
    };
  // With 64 cells across u but only two along v, the noise stretches into long streaks.
  if (has(lower, "metal") || has(lower, "steel"))
    return [seed](float u, float v) { return glm::vec3(0.75f + 0.2f * valueNoise(u * 64, v * 2, 64, seed)); };
  if (has(lower, "carbon"))
    return [](float u, float v) {
      // The integer halving makes each block two steps tall in v and one wide in u.
      const bool weave = (static_cast<int>(u * 16) + static_cast<int>(v * 16) / 2) % 2;
      return glm::vec3(weave ? 0.2f : 0.32f);
    };
  if (has(lower, "dot"))
    return [](float u, float v) {
      // Measured from the middle of each of 6 × 6 cells; 0.09 is the square of the dot's radius,
      // 0.3 of a cell.
      const float du = std::fmod(u * 6, 1.0f) - 0.5f, dv = std::fmod(v * 6, 1.0f) - 0.5f;
      return glm::vec3(du * du + dv * dv < 0.09f ? 0.5f : 1.0f);
    };
  if (has(lower, "flame"))
    return [seed](float u, float v) {
      // The share of v makes the flames grow with v: at v = 0 noise must exceed 0.6 to show
      // orange, at v = 1 anything above 0 does.
      const float n = fractal(u, v * 0.5f, seed) + v * 0.6f;
      return n > 0.8f ? glm::vec3(1.0f, 0.85f, 0.2f) : (n > 0.6f ? glm::vec3(1.0f, 0.4f, 0.05f) : glm::vec3(0.9f));
    };
  return [seed](float u, float v) { return glm::vec3(0.78f + 0.22f * fractal(u, v, seed)); };
}

}  // namespace

TextureImage ProceduralTexture::generate(const std::string& name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  std::uint32_t seed = 2166136261U;
  // This is the FNV-1a hash. It runs on the lowercased name, so "Grass" and "grass" look the same.
  for (unsigned char c : lower) seed = (seed ^ c) * 16777619U;
  const Pattern pattern = patternFor(lower, seed);
  const int size = sizeFor(lower);
  TextureImage img{size, size, std::vector<std::uint8_t>(static_cast<size_t>(size * size * 4))};
  const float texel = 1.0f / static_cast<float>(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Sampling at texel centres keeps u and v strictly between 0 and 1, so a cast such as int(u
      // * 8) stays within 0 to 7.
      const glm::vec3 c =
          glm::clamp(pattern((static_cast<float>(x) + 0.5f) * texel, (static_cast<float>(y) + 0.5f) * texel),
                     glm::vec3(0.0f), glm::vec3(1.0f));
      std::uint8_t* p = &img.rgba[static_cast<size_t>((y * size + x) * 4)];
      // Adding 0.5 rounds to the nearest step. The clamp above is needed first: 1.0 gives 255.5,
      // stored as 255, while a larger value would not fit the byte.
      p[0] = static_cast<std::uint8_t>(c.r * 255.0f + 0.5f);
      p[1] = static_cast<std::uint8_t>(c.g * 255.0f + 0.5f);
      p[2] = static_cast<std::uint8_t>(c.b * 255.0f + 0.5f);
      p[3] = 255;
    }
  return img;
}

}  // namespace engine
