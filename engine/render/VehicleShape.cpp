// Lofting a vehicle body: rounded cross-sections joined along the car, the glass house on top, the details.
#include "engine/render/VehicleShape.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

// Turns a vehicle's shape numbers into triangle lists for paint, glass, trim, lamps and stripes.
// Usable stations become equally sized cross-sections, which loft joins with shared normals; flat
// pieces go through polygon, which turns them to face a given direction. Builder lofts the lower
// body first, then places the lamps, bumpers, arches and stripes from the same stations. Panes,
// lamps and stripes stand a few thousandths off the paint so they do not fight it for depth. The
// nose points along +z, x runs across the car, and y is up.
constexpr int kArc = 3;               // segments of each rounded corner
constexpr float kGlassLift = 0.008f;  // windows stand this far off the frame
constexpr float kFrame = 0.055f;      // the frame left around each window

using Ring = std::vector<glm::vec3>;

// One NaN or infinity spoils the whole sum, so a single test covers all four numbers.
bool finite(const glm::vec4& v) { return std::isfinite(v.x + v.y + v.z + v.w); }

// Unit normal of a counter-clockwise triangle, or zero when its corners coincide or lie on a line.
// Callers can add the zero or test for it without meeting a NaN.
glm::vec3 faceNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  const glm::vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  return len > 1e-12f ? n / len : glm::vec3(0.0f);
}

// Appends three corners with their normals, keeping the two lists in step. Slivers are dropped,
// which lets the callers pass rings with coinciding points, as a rounding of 0 produces.
void addSmooth(ShapePart& p, const glm::vec3 (&v)[3], const glm::vec3 (&n)[3]) {
  if (glm::length(glm::cross(v[1] - v[0], v[2] - v[0])) < 1e-10f) return;
  for (int k = 0; k < 3; ++k) {
    p.vertices.push_back(v[k]);
    p.normals.push_back(n[k]);
  }
}

// A flat polygon (convex, in order) facing `outward`, fanned from its first point.
void polygon(ShapePart& p, std::vector<glm::vec3> pts, const glm::vec3& outward) {
  if (pts.size() < 3) return;
  glm::vec3 n(0.0f);
  // Summing over the whole fan gives a direction even if the first three points lie on a line.
  // Callers may therefore list points in either direction.
  for (size_t i = 1; i + 1 < pts.size(); ++i) n += glm::cross(pts[i] - pts[0], pts[i + 1] - pts[0]);
  if (glm::dot(n, outward) < 0.0f) std::reverse(pts.begin(), pts.end());
  for (size_t i = 1; i + 1 < pts.size(); ++i) p.triangle(pts[0], pts[i], pts[i + 1]);
}

// The polygon pulled in towards its centre by `margin` and lifted along its normal by `lift`.
std::vector<glm::vec3> insetPolygon(const std::vector<glm::vec3>& pts, float margin, float lift,
                                    const glm::vec3& outward) {
  glm::vec3 c(0.0f);
  for (const auto& q : pts) c += q;
  c /= static_cast<float>(pts.size());
  glm::vec3 n(0.0f);
  for (size_t i = 1; i + 1 < pts.size(); ++i) n += glm::cross(pts[i] - pts[0], pts[i + 1] - pts[0]);
  if (glm::length(n) < 1e-9f) return {};
  n = glm::normalize(n);
  if (glm::dot(n, outward) < 0.0f) n = -n;
  std::vector<glm::vec3> out;
  for (const auto& q : pts) {
    // Each corner moves `margin` along its line to the centre, not `margin` in from each edge.
    // With a margin of 0.055, a corner nearer the centre than 0.066 would almost reach it, so the
    // whole pane is given up.
    const glm::vec3 toward = c - q;
    const float d = glm::length(toward);
    if (d <= margin * 1.2f) return {};  // too small for a window
    out.push_back(q + toward * (margin / d) + n * lift);
  }
  return out;
}

// Half the length of the summed cross products: a 0.5 by 0.2 rectangle gives 0.1 whichever way it
// winds.
float polygonArea(const std::vector<glm::vec3>& pts) {
  glm::vec3 n(0.0f);
  for (size_t i = 1; i + 1 < pts.size(); ++i) n += glm::cross(pts[i] - pts[0], pts[i + 1] - pts[0]);
  return 0.5f * glm::length(n);
}

// Appends a quarter turn counter-clockwise from angle `from`, both ends included: kArc + 1 = 4
// points, even when the radius is 0. Fixed counts are what keep all rings the same size for loft.
void arc(Ring& r, const glm::vec2& centre, float radius, float from, float z) {
  for (int k = 0; k <= kArc; ++k) {
    const float a = from + glm::half_pi<float>() * static_cast<float>(k) / static_cast<float>(kArc);
    r.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), z});
  }
}

// A closed rounded rectangle across the car at z, counter-clockwise seen from the nose.
Ring bodySection(float half, float bottom, float top, float round, float z) {
  // The radius stays under half the height and under the half width, so opposite corners never
  // overlap. For a half width of 0.9 and a height of 0.5 it is capped at 0.2375. The lower corners
  // get half of it.
  const float r = std::clamp(round, 0.0f, std::min(half, (top - bottom) * 0.5f) * 0.95f);
  const float rb = r * 0.5f;
  Ring ring;
  const float pi = glm::pi<float>();
  arc(ring, {half - rb, bottom + rb}, rb, -0.5f * pi, z);
  arc(ring, {half - r, top - r}, r, 0.0f, z);
  arc(ring, {-(half - r), top - r}, r, 0.5f * pi, z);
  arc(ring, {-(half - rb), bottom + rb}, rb, pi, z);
  return ring;
}

// The glass house across the car at z: open at the foot, from the right foot over the roof to the left foot.
Ring cabinSection(float foot, float roof, float bottom, float top, float z) {
  // The roof's rounding shrinks with a low or narrow section and reaches 0 where top and bottom
  // meet, as at the foot of a windscreen. The ring still has its 10 points: a foot, two arcs of 4,
  // and a foot.
  const float r = std::clamp(0.09f, 0.0f, std::max(0.0f, std::min(roof, (top - bottom)) * 0.45f));
  Ring ring;
  ring.push_back({foot, bottom, z});
  arc(ring, {roof - r, top - r}, r, 0.0f, z);
  arc(ring, {-(roof - r), top - r}, r, 0.5f * glm::pi<float>(), z);
  ring.push_back({-foot, bottom, z});
  return ring;
}

// Joins rings of equal size with smooth normals; `closed` rings wrap around. Faces point away
// from the loft's axis (the centre line at each ring's mid height).
void loft(ShapePart& p, const std::vector<Ring>& rings, bool closed, const std::vector<float>& axisY) {
  if (rings.size() < 2) return;
  const size_t n = rings[0].size();
  // A closed ring of 16 points gives 16 quads per section; an open one of 10 gives 9, leaving the
  // gap between the two feet uncovered.
  const size_t spans = closed ? n : n - 1;
  std::vector<std::vector<glm::vec3>> normals(rings.size(), std::vector<glm::vec3>(n, glm::vec3(0.0f)));
  // Fills q with the quad between two rings and tells whether its winding faces the axis, in which
  // case the caller must flip it. Both passes use it, so normals and triangles agree on which side
  // is out.
  auto orient = [&](size_t i, size_t k, glm::vec3(&q)[4]) {
    const size_t k1 = (k + 1) % n;
    q[0] = rings[i][k];
    q[1] = rings[i][k1];
    q[2] = rings[i + 1][k1];
    q[3] = rings[i + 1][k];
    const glm::vec3 centre = 0.25f * (q[0] + q[1] + q[2] + q[3]);
    const glm::vec3 axis(0.0f, 0.5f * (axisY[i] + axisY[i + 1]), centre.z);
    glm::vec3 fn = faceNormal(q[0], q[1], q[2]) + faceNormal(q[0], q[2], q[3]);
    return glm::dot(fn, centre - axis) < 0.0f;
  };
  // First pass: every quad adds its normal to its four corners. All quads must be in before any
  // triangle is written, because neighbouring quads share corners and the shading is smooth only
  // with the finished sums.
  for (size_t i = 0; i + 1 < rings.size(); ++i)
    for (size_t k = 0; k < spans; ++k) {
      glm::vec3 q[4];
      const bool flip = orient(i, k, q);
      glm::vec3 fn = faceNormal(q[0], q[1], q[2]) + faceNormal(q[0], q[2], q[3]);
      if (flip) fn = -fn;
      const size_t k1 = (k + 1) % n;
      normals[i][k] += fn;
      normals[i][k1] += fn;
      normals[i + 1][k1] += fn;
      normals[i + 1][k] += fn;
    }
  // Opposing or missing faces can cancel to nothing; such a point gets an upward normal instead of
  // a division by zero.
  for (auto& row : normals)
    for (auto& v : row) v = glm::length(v) > 1e-9f ? glm::normalize(v) : glm::vec3(0, 1, 0);
  for (size_t i = 0; i + 1 < rings.size(); ++i)
    for (size_t k = 0; k < spans; ++k) {
      glm::vec3 q[4];
      const bool flip = orient(i, k, q);
      const size_t k1 = (k + 1) % n;
      glm::vec3 qn[4] = {normals[i][k], normals[i][k1], normals[i + 1][k1], normals[i + 1][k]};
      if (flip) {
        // Swapping these two corners reverses both triangles but keeps the diagonal from q[0] to
        // q[2], the one the normals were summed over. The normals are swapped along with their
        // corners.
        std::swap(q[1], q[3]);
        std::swap(qn[1], qn[3]);
      }
      addSmooth(p, {q[0], q[1], q[2]}, {qn[0], qn[1], qn[2]});
      addSmooth(p, {q[0], q[2], q[3]}, {qn[0], qn[2], qn[3]});
    }
}

// One cross-section along the car; share is the part of the vehicle's half width it takes up.
struct Station {
  float z, bottom, top, share;
};

std::vector<Station> stationsOf(const std::vector<glm::vec4>& in, float minHeight) {
  std::vector<Station> out;
  for (const glm::vec4& s : in) {
    if (!finite(s)) continue;
    // A top below the bottom is raised to at least minHeight above it, and the share is held
    // between 0.05 and 1, so a section never turns inside out or vanishes in width.
    Station st{s.x, s.y, std::max(s.z, s.y + minHeight), std::clamp(s.w, 0.05f, 1.0f)};
    if (!out.empty() && st.z <= out.back().z + 1e-3f) continue;  // keep them in order, rear to front
    out.push_back(st);
  }
  return out;
}

// The body's station values at z, between the nearest stations.
Station bodyAt(const std::vector<Station>& s, float z) {
  // Outside the body the end station is returned with its own z, not the z asked for. Needs at
  // least one station. Between stations the values blend: halfway from a top of 0.8 to one of 1.0
  // gives 0.9.
  if (z <= s.front().z) return s.front();
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (z <= s[i + 1].z) {
      const float t = (z - s[i].z) / (s[i + 1].z - s[i].z);
      return {z, glm::mix(s[i].bottom, s[i + 1].bottom, t), glm::mix(s[i].top, s[i + 1].top, t),
              glm::mix(s[i].share, s[i + 1].share, t)};
    }
  return s.back();
}

// Holds references to the spec and the output, so both must outlive it; VehicleShape::build uses
// it as a temporary within one statement.
class Builder {
 public:
  Builder(const VehicleShapeSpec& spec, VehicleShapeParts& out)
      : spec_(spec), out_(out), half_(std::clamp(std::isfinite(spec.width) ? spec.width : 1.8f, 0.3f, 4.0f) * 0.5f) {}

  void build() {
    // Everything after this reads body_, so it is filled first. With fewer than two usable
    // stations there is nothing to loft, and every part stays empty.
    body_ = stationsOf(spec_.body, 0.05f);
    if (body_.size() < 2) return;
    lowerBody();
    glassHouse();
    lamps();
    details();
  }

 private:
  void lowerBody() {
    std::vector<Ring> rings;
    std::vector<float> axis;
    const float round = std::isfinite(spec_.round) ? spec_.round : 0.1f;
    for (const Station& s : body_) {
      rings.push_back(bodySection(half_ * s.share, s.bottom, s.top, round, s.z));
      axis.push_back(0.5f * (s.bottom + s.top));
    }
    loft(out_.paint, rings, true, axis);
    // The loft is an open tube; these two flat caps close the tail and the nose.
    polygon(out_.paint, rings.front(), {0, 0, -1});
    polygon(out_.paint, rings.back(), {0, 0, 1});
  }

  void glassHouse() {
    // A minimum height of 0 lets the cabin taper to nothing at its ends, unlike the body, which
    // keeps at least 0.05.
    const std::vector<Station> cabin = stationsOf(spec_.cabin, 0.0f);
    if (cabin.size() < 2) return;
    const float tumble = std::clamp(std::isfinite(spec_.tumblehome) ? spec_.tumblehome : 0.0f, 0.0f, 0.6f);
    std::vector<Ring> rings;
    std::vector<float> axis;
    for (const Station& s : cabin) {
      const float foot = half_ * s.share;
      // Tumblehome draws the roof in: a foot of 0.8 with a tumblehome of 0.2 gives a roof half
      // width of 0.64.
      rings.push_back(cabinSection(foot, foot * (1.0f - tumble), s.bottom, s.top, s.z));
      // The axis lies at the foot, not at mid height, because the section is open below: from
      // there both sides and the roof face away.
      axis.push_back(s.bottom);
    }
    loft(out_.paint, rings, false, axis);
    const size_t n = rings[0].size();
    // With rings of 10 points these are 4 and 5, the two ends of the flat part of the roof.
    const size_t topRight = kArc + 1, topLeft = n - 2 - kArc;  // where the roof's rounded edges end
    for (size_t i = 0; i + 1 < cabin.size(); ++i) {
      const Ring &a = rings[i], &b = rings[i + 1];
      // Side windows on both sides of every span that is tall enough.
      window({a[0], a[1], b[1], b[0]}, {1, 0, 0});
      window({a[n - 1], a[n - 2], b[n - 2], b[n - 1]}, {-1, 0, 0});
      // A steep span's top is the windscreen or the rear window; a flat one is roof.
      const float slope = std::abs(cabin[i + 1].top - cabin[i].top) / (cabin[i + 1].z - cabin[i].z);
      if (slope > 0.55f)
        window({a[topRight], b[topRight], b[topLeft], a[topLeft]},
               {0, 1, cabin[i + 1].top > cabin[i].top ? 1.0f : -1.0f});
    }
    for (int end = 0; end < 2; ++end) {
      const Ring& r = end ? rings.back() : rings.front();
      const Station& s = end ? cabin.back() : cabin.front();
      const glm::vec3 outward(0, 0, end ? 1.0f : -1.0f);
      // A cabin that tapers to nothing at this end has no upright wall to close or glaze.
      if (s.top - s.bottom < 0.02f) continue;
      polygon(out_.paint, r, outward);
      window(r, outward);
    }
  }

  void window(const std::vector<glm::vec3>& frame, const glm::vec3& outward) {
    // Openings under 0.04, about 0.2 by 0.2, stay painted.
    if (polygonArea(frame) < 0.04f) return;
    const std::vector<glm::vec3> pane = insetPolygon(frame, kFrame, kGlassLift, outward);
    if (pane.empty()) return;
    polygon(out_.glass, pane, outward);
    // The dark inside of the car behind the glass, so a window reads as a window over the paint.
    polygon(out_.trim, insetPolygon(frame, kFrame, kGlassLift * 0.5f, outward), outward);
  }

  void lamp(ShapePart& part, const glm::vec4& l, const Station& end, float dir) {
    if (!finite(l) || l.z <= 0.0f || l.w <= 0.0f) return;
    const float z = end.z + dir * 0.006f;
    // The lamp is given as centre x, centre y, half width and half height. It is cut at the centre
    // line and at the end's outline, so (0.6, 0.7, 0.15, 0.08) spans x 0.45 to 0.75 and y 0.62 to
    // 0.78 if the body reaches that far.
    const float x0 = std::max(0.0f, l.x - l.z), x1 = std::min(half_ * end.share, l.x + l.z);
    const float y0 = std::max(end.bottom, l.y - l.w), y1 = std::min(end.top, l.y + l.w);
    if (x1 <= x0 || y1 <= y0) return;
    for (float side : {1.0f, -1.0f})
      polygon(part, {{side * x0, y0, z}, {side * x1, y0, z}, {side * x1, y1, z}, {side * x0, y1, z}}, {0, 0, dir});
  }

  void lamps() {
    // Stations run from rear to front, so the last one is the nose.
    lamp(out_.headlights, spec_.headlights, body_.back(), 1.0f);
    lamp(out_.taillights, spec_.taillights, body_.front(), -1.0f);
  }

  void details() {
    const Station &rear = body_.front(), &nose = body_.back();
    if (spec_.bumpers)
      for (const Station* end : {&rear, &nose}) {
        const float dir = end == &nose ? 1.0f : -1.0f;
        const float w = half_ * end->share * 0.97f;
        // The bumper reaches 0.12 into the body and 0.05 beyond it. At the rear dir is -1, which
        // puts z1 behind z0, hence the min and max when the box is made.
        const float z0 = end->z - dir * 0.12f, z1 = end->z + dir * 0.05f;
        out_.trim.box({-w, end->bottom - 0.02f, std::min(z0, z1)}, {w, end->bottom + 0.13f, std::max(z0, z1)});
      }
    if (spec_.grille && finite(spec_.headlights)) {
      // The half width stops 0.04 short of the lamps' inner edges and at 60 % of the nose. Lamps
      // at x 0.6 with half width 0.15 leave 0.41. If the lamps sit too close together, no grille
      // is made.
      const float w = std::min(spec_.headlights.x - spec_.headlights.z - 0.04f, half_ * nose.share * 0.6f);
      const float y0 = nose.bottom + 0.16f, y1 = std::min(nose.top - 0.03f, spec_.headlights.y + spec_.headlights.w);
      const float z = nose.z + 0.005f;
      if (w > 0.08f && y1 > y0 + 0.04f)
        polygon(out_.trim, {{-w, y0, z}, {w, y0, z}, {w, y1, z}, {-w, y1, z}}, {0, 0, 1});
    }
    for (const glm::vec3& a : spec_.arches) archPair(a);
    stripes();
    // The bed is given as its rear and front z. One quad spans the two, so stations between them
    // do not bend it, and 0.1 of paint is left on each side.
    if (std::isfinite(spec_.bed.x + spec_.bed.y) && spec_.bed.y - spec_.bed.x > 0.2f) {
      const Station s0 = bodyAt(body_, spec_.bed.x), s1 = bodyAt(body_, spec_.bed.y);
      const float w0 = half_ * s0.share - 0.1f, w1 = half_ * s1.share - 0.1f;
      polygon(out_.trim,
              {{-w0, s0.top + 0.006f, s0.z},
               {w0, s0.top + 0.006f, s0.z},
               {w1, s1.top + 0.006f, s1.z},
               {-w1, s1.top + 0.006f, s1.z}},
              {0, 1, 0});
    }
  }

  // Two stripes over the top from the tail to the nose, where the top is flat.
  void stripes() {
    const glm::vec2 st = spec_.stripes;
    if (!std::isfinite(st.x + st.y) || st.y <= 0.0f) return;
    const float round = std::isfinite(spec_.round) ? spec_.round : 0.1f;
    for (size_t i = 0; i + 1 < body_.size(); ++i) {
      const Station &a = body_[i], &b = body_[i + 1];
      // The stripe stops where the rounded shoulder begins on the narrower end of the span.
      // Stripes of (0.25, 0.1) run from 0.15 to 0.35; where only 0.26 is flat they end there, and
      // a span with no room is skipped.
      const float reach = std::min(half_ * std::min(a.share, b.share) - round, st.x + st.y);
      const float inner = std::max(0.0f, st.x - st.y);
      if (reach <= inner) continue;
      for (float side : {1.0f, -1.0f})
        polygon(out_.stripes,
                {{side * inner, a.top + 0.004f, a.z},
                 {side * reach, a.top + 0.004f, a.z},
                 {side * reach, b.top + 0.004f, b.z},
                 {side * inner, b.top + 0.004f, b.z}},
                {0, 1, 0});
    }
  }

  // A dark wheel well on each side: a half disc over the wheel down to the sill.
  void archPair(const glm::vec3& a) {
    if (!std::isfinite(a.x + a.y + a.z) || a.z <= 0.05f) return;
    // The arch is given as wheel z, wheel height and radius. The well is a flat panel at the
    // body's width beside the wheel, and the clamp below keeps it between the sill and 0.04 under
    // the top.
    const Station s = bodyAt(body_, a.x);
    const float x = half_ * s.share + 0.006f;
    const float bottom = s.bottom, cap = s.top - 0.04f;
    if (cap <= bottom) return;
    for (float side : {1.0f, -1.0f}) {
      std::vector<glm::vec3> pts;
      pts.push_back({side * x, bottom, a.x});
      for (int k = 0; k <= 12; ++k) {
        const float ang = glm::pi<float>() * static_cast<float>(k) / 12.0f;
        const float y = std::clamp(a.y + a.z * std::sin(ang), bottom, cap);
        pts.push_back({side * x, y, a.x + a.z * std::cos(ang)});
      }
      polygon(out_.trim, pts, {side, 0, 0});
    }
  }

  const VehicleShapeSpec& spec_;
  VehicleShapeParts& out_;
  float half_;
  std::vector<Station> body_;
};

}  // namespace

void ShapePart::triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  const glm::vec3 n = faceNormal(a, b, c);
  if (n == glm::vec3(0.0f)) return;
  addSmooth(*this, {a, b, c}, {n, n, n});
}

void ShapePart::quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d) {
  triangle(a, b, c);
  triangle(a, c, d);
}

// Corner order within a face does not matter, since polygon turns it outward, but lo must not
// exceed hi on any axis or the faces would look inward.
void ShapePart::box(const glm::vec3& lo, const glm::vec3& hi) {
  auto face = [&](std::vector<glm::vec3> pts, const glm::vec3& out) { polygon(*this, std::move(pts), out); };
  face({{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}}, {0, 0, 1});
  face({{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}}, {0, 0, -1});
  face({{hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}}, {1, 0, 0});
  face({{lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}}, {-1, 0, 0});
  face({{lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}}, {0, 1, 0});
  face({{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}}, {0, -1, 0});
}

VehicleShapeParts VehicleShape::build(const VehicleShapeSpec& spec) {
  VehicleShapeParts out;
  Builder(spec, out).build();
  // The radius is measured from the vehicle's origin over all parts together, so each child mesh
  // can use the same one.
  for (const ShapePart* p : {&out.paint, &out.glass, &out.trim, &out.headlights, &out.taillights, &out.stripes})
    for (const glm::vec3& v : p->vertices) out.radius = std::max(out.radius, glm::length(v));
  return out;
}

}  // namespace engine
