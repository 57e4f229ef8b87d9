// Draws the desktop icon (a 256 px PNG): a car on a curving track high above a bright sky.
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <vector>

namespace {

// Renders the icon by point sampling: main takes 16 positions in each pixel, shade() colours each
// by testing shapes from back to front, and the averages are written as an RGBA PNG. Coordinates
// are pixels with y pointing down. The track and car points are fixed numbers for a 256 canvas, so
// they do not follow a change of this size.
constexpr int kSize = 256;
constexpr int kSamples = 4;  // per axis: edges are smoothed by 16 samples a pixel

struct Colour {
  float r, g, b, a;
};

Colour mix(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

struct Point {
  float x, y;
};

// Even-odd rule: each edge crossed to the right of the point flips the answer. An empty polygon
// never enters the loop and gives false.
bool insidePolygon(const std::vector<Point>& poly, float x, float y) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point& a = poly[i];
    const Point& b = poly[j];
    // The first test fails for horizontal edges, so the division never meets a zero height.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Measures the distance to an inner square. With margin 8 and radius 44 that square spans 52 to
// 204, so (8, 100) is just inside while the corner (8, 8) is cut off.
bool insideRoundedSquare(float x, float y, float margin, float radius) {
  const float lo = margin + radius, hi = kSize - margin - radius;
  const float dx = std::max({lo - x, 0.0f, x - hi}), dy = std::max({lo - y, 0.0f, y - hi});
  return dx * dx + dy * dy <= radius * radius;
}

// The track: a ribbon that sweeps from the bottom left into the distance on the right.
std::vector<Point> trackEdge(float side) {
  std::vector<Point> pts;
  for (int i = 0; i <= 24; ++i) {
    const float t = static_cast<float>(i) / 24.0f;
    const float cx = 40.0f + 190.0f * t - 60.0f * std::sin(t * 3.1f);
    const float cy = 230.0f - 130.0f * t;
    // Shrinks from 46 at the near end to 9.2 at the far end, which gives the perspective.
    const float halfWidth = 46.0f * (1.0f - 0.8f * t);
    pts.push_back({cx + side * halfWidth, cy + side * halfWidth * 0.35f});
  }
  return pts;
}

// The right edge is reversed so that the outline goes up one side and back down the other instead
// of crossing itself.
std::vector<Point> track() {
  auto left = trackEdge(-1.0f), right = trackEdge(1.0f);
  std::reverse(right.begin(), right.end());
  left.insert(left.end(), right.begin(), right.end());
  return left;
}

// A low wedge of a car seen from behind and above, on the near part of the track.
std::vector<Point> carBody() { return {{70, 190}, {146, 172}, {152, 150}, {128, 132}, {92, 140}, {64, 166}}; }
std::vector<Point> carWindow() { return {{100, 150}, {128, 143}, {138, 154}, {104, 163}}; }

Colour shade(float x, float y) {
  // Static, so the outlines are built once and not for each of the million or so samples.
  static const std::vector<Point> road = track(), body = carBody(), glass = carWindow();
  const Colour clear{0, 0, 0, 0};
  if (!insideRoundedSquare(x, y, 8.0f, 44.0f)) return clear;
  const float t = y / kSize;
  Colour c = mix(Colour{0.16f, 0.45f, 0.95f, 1}, Colour{0.62f, 0.88f, 1.0f, 1}, t);  // sky
  const float sun = std::hypot(x - 196.0f, y - 62.0f);
  if (sun < 26.0f) c = Colour{1.0f, 0.86f, 0.35f, 1};
  if (insidePolygon(road, x, y)) {
    c = Colour{0.22f, 0.24f, 0.30f, 1};
    // White where just one of the points 7 pixels above and below lies on the road, which marks a
    // band along its edges.
    if (insidePolygon(road, x, y + 7.0f) != insidePolygon(road, x, y - 7.0f)) c = Colour{0.98f, 0.98f, 0.98f, 1};
  }
  if (std::hypot(x - 86.0f, y - 195.0f) < 11.0f || std::hypot(x - 138.0f, y - 181.0f) < 11.0f)
    c = Colour{0.08f, 0.08f, 0.10f, 1};  // the rear wheels under the body
  if (insidePolygon(body, x, y)) c = Colour{0.93f, 0.18f, 0.20f, 1};
  if (insidePolygon(glass, x, y)) c = Colour{0.10f, 0.14f, 0.22f, 1};
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_icon OUT.png\n";
    return 2;
  }
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSize) * kSize * 4);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      std::array<float, 4> sum{};
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Colour c = shade(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples);
          // Colours are weighted by alpha so that clear samples do not darken the rim.
          sum[0] += c.r * c.a, sum[1] += c.g * c.a, sum[2] += c.b * c.a, sum[3] += c.a;
        }
      }
      const float alpha = sum[3] / (kSamples * kSamples);
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kSize + x) * 4];
      // Dividing by the summed alpha undoes the weighting: 4 opaque samples of 16 keep their full
      // colour, with an alpha of 64.
      for (int k = 0; k < 3; ++k)
        p[k] = static_cast<std::uint8_t>(std::lround(255.0f * (sum[3] > 0 ? sum[k] / sum[3] : 0.0f)));
      p[3] = static_cast<std::uint8_t>(std::lround(255.0f * alpha));
    }
  }
  if (!stbi_write_png(argv[1], kSize, kSize, 4, pixels.data(), kSize * 4)) {
    std::cerr << "cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
