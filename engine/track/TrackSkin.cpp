// Laying a track's skin: frames sampled along each segment, joined into strips.
#include "engine/track/TrackSkin.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

// Heading change covered by one strip of a curve; smaller values give smoother bends and more
// triangles.
constexpr float kCurveStepDegrees = 3.0f;
constexpr int kLoopSteps = 48;

// Gaps and walls get no road, edges, kerbs or pillars, and add nothing to the length that markings
// and pillars are counted along.
bool hasDeck(const TrackSegment& s) { return s.kind != TrackSegment::Kind::Gap && s.kind != TrackSegment::Kind::Wall; }

int stepsOf(const TrackSegment& s) {
  switch (s.kind) {
    case TrackSegment::Kind::Curve:
      // A 100 degree bend gives ceil(33.3) = 34 steps, and a left turn counts the same through
      // abs(). At least 2 steps keep a frame in the middle of even a slight bend.
      return std::max(2, static_cast<int>(std::ceil(std::abs(s.angle) / kCurveStepDegrees)));
    case TrackSegment::Kind::Loop:
      return kLoopSteps;
    default:
      // Straights and ramps are flat, so one step from start to end is exact.
      return 1;
  }
}

// The frames of a segment from its start to its end.
std::vector<TrackFrame> framesOf(const TrackLayout& layout, int index) {
  const int n = stepsOf(layout.segments()[static_cast<size_t>(index)]);
  std::vector<TrackFrame> out;
  out.reserve(static_cast<size_t>(n) + 1);
  // n steps need n + 1 frames. The last fraction is exactly 1, so the strip reaches the segment's
  // end; n is never below 1, so the division holds.
  for (int k = 0; k <= n; ++k) out.push_back(layout.frameAt(index, static_cast<float>(k) / static_cast<float>(n)));
  return out;
}

// `along` is the length laid so far and is carried from segment to segment by the caller, so the
// markings run on across joints. With a repeat of 8 m, a 4 m step starting at 20 m spans v from
// 2.5 to 3.
void addRoad(const std::vector<TrackFrame>& f, float w, float repeat, float& along, SkinSurface& road) {
  for (size_t k = 0; k + 1 < f.size(); ++k) {
    const float step = glm::distance(f[k].position, f[k + 1].position);
    const float v0 = along / repeat, v1 = (along + step) / repeat;
    along += step;
    // The corners go round the quad: left and right at this frame, then right and left at the
    // next. Neighbouring quads use the same frame, so they meet without a crack.
    const glm::vec3 a = f[k].position - f[k].right() * (w * 0.5f), b = f[k].position + f[k].right() * (w * 0.5f);
    const glm::vec3 c = f[k + 1].position + f[k + 1].right() * (w * 0.5f),
                    d = f[k + 1].position - f[k + 1].right() * (w * 0.5f);
    // The sum of both up vectors points midway between them; quad() brings it to unit length.
    road.quad(a, b, c, d, f[k].up() + f[k + 1].up(), {0, v0}, {1, v0}, {1, v1}, {0, v1});
  }
}

void addEdges(const std::vector<TrackFrame>& f, float w, float t, SkinSurface& edges) {
  // Depth is measured along the frame's own up vector, not world height, so the slab keeps its
  // thickness on ramps and in loops.
  auto corner = [&](const TrackFrame& fr, float side, float down) {
    return fr.position + fr.right() * (side * w * 0.5f) - fr.up() * down;
  };
  for (size_t k = 0; k + 1 < f.size(); ++k) {
    const TrackFrame &p = f[k], &q = f[k + 1];
    for (float side : {-1.0f, 1.0f})
      edges.quad(corner(p, side, 0), corner(q, side, 0), corner(q, side, t), corner(p, side, t),
                 (p.right() + q.right()) * side);
    edges.quad(corner(p, -1, t), corner(p, 1, t), corner(q, 1, t), corner(q, -1, t), -(p.up() + q.up()));
  }
  // Each segment is closed at both ends, as a gap or a deck of another width may follow and show
  // the cut face.
  const TrackFrame &first = f.front(), &last = f.back();
  edges.quad(corner(first, -1, 0), corner(first, 1, 0), corner(first, 1, t), corner(first, -1, t), -first.forward());
  edges.quad(corner(last, -1, 0), corner(last, 1, 0), corner(last, 1, t), corner(last, -1, t), last.forward());
}

// Lays a top and an inner face along both sides of the deck. The kerb takes its width from the
// deck: at 12 m and a kerb 0.5 m wide it covers 5.5 to 6 m from the centre line.
void addKerbs(const std::vector<TrackFrame>& f, float w, const TrackSkinStyle& st, SkinSurface& kerbs) {
  const float h = st.kerbHeight;
  float along = 0.0f;
  for (size_t k = 0; k + 1 < f.size(); ++k) {
    const TrackFrame &p = f[k], &q = f[k + 1];
    const float step = glm::distance(p.position, q.position);
    const float v0 = along * 0.5f, v1 = (along + step) * 0.5f;  // one red and one white block every 2 m
    along += step;
    for (float side : {-1.0f, 1.0f}) {
      auto at = [&](const TrackFrame& fr, float fromEdge, float up) {
        return fr.position + fr.right() * (side * (w * 0.5f - fromEdge)) + fr.up() * up;
      };
      kerbs.quad(at(p, st.kerbWidth, h), at(p, 0, h), at(q, 0, h), at(q, st.kerbWidth, h), p.up() + q.up(), {0, v0},
                 {1, v0}, {1, v1}, {0, v1});
      // The inner face looks towards the centre line. It takes a narrow slice of the texture with
      // the same v range as the top, so its blocks line up with those above.
      kerbs.quad(at(p, st.kerbWidth, 0), at(p, st.kerbWidth, h), at(q, st.kerbWidth, h), at(q, st.kerbWidth, 0),
                 -(p.right() + q.right()) * side, {0, v0}, {0.1f, v0}, {0.1f, v1}, {0, v1});
    }
  }
}

// A square column from the deck's underside to the ground, under a cross-beam.
void addPillar(const TrackFrame& f, float w, const TrackSkinStyle& st, SkinSurface& out) {
  const glm::vec3 top = f.position - f.up() * st.thickness;
  // Less than 2 m of room gives no pillar. This also keeps the column's height positive, at least
  // 0.8 m, once the 1.2 m beam is taken off.
  if (top.y - st.groundHeight < 2.0f) return;
  // The slope is dropped from the heading so that pillars stand upright under ramps. A forward
  // vector pointing straight up would leave nothing to normalise; build() places no pillars on
  // loops.
  const glm::vec3 fwd = glm::normalize(glm::vec3(f.forward().x, 0.0f, f.forward().z));
  const glm::vec3 right(fwd.z, 0.0f, -fwd.x);
  auto box = [&](const glm::vec3& centre, const glm::vec3& half) {
    const glm::vec3 x = right * half.x, y(0.0f, half.y, 0.0f), z = fwd * half.z;
    const glm::vec3 axes[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
      for (float s : {-1.0f, 1.0f}) {
        const glm::vec3 n = axes[i] * s, u = axes[(i + 1) % 3], v = axes[(i + 2) % 3];
        // Only a column's foot on the ground is left out, with 1 cm of tolerance for rounding; the
        // beam's underside stays visible.
        if (i == 1 && s < 0.0f && centre.y - half.y <= st.groundHeight + 0.01f) continue;  // never seen
        out.quad(centre + n - u - v, centre + n + u - v, centre + n + u + v, centre + n - u + v, n);
      }
  };
  const float beam = 1.2f;
  box(top - glm::vec3(0.0f, beam * 0.5f, 0.0f), glm::vec3(w * 0.42f, beam * 0.5f, st.pillarWidth * 0.45f));
  const float height = top.y - beam - st.groundHeight;
  const float half = st.pillarWidth * 0.5f;
  // A deck 20 m wide stands on two columns, 5 m either side of the centre; one of exactly 16 m
  // still has a single column.
  const int columns = w > 16.0f ? 2 : 1;
  for (int c = 0; c < columns; ++c) {
    const float side = columns == 1 ? 0.0f : (c == 0 ? -w * 0.25f : w * 0.25f);
    glm::vec3 base = top + right * side;
    // Replaces the height taken from `top`, so the column is centred between the ground and the
    // underside of the beam.
    base.y = st.groundHeight + height * 0.5f;
    box(base, glm::vec3(half, height * 0.5f, half));
  }
}

}  // namespace

// Adds two triangles for corners given in order round the quad, in either direction. The normal
// comes from `out`, which need not be of unit length; a zero vector falls back to straight up. All
// three arrays grow by six, so they stay parallel.
void SkinSurface::quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                       const glm::vec3& out, const glm::vec2& ua, const glm::vec2& ub, const glm::vec2& uc,
                       const glm::vec2& ud) {
  const glm::vec3 n = glm::length(out) > 1e-6f ? glm::normalize(out) : glm::vec3(0, 1, 0);
  // The winding must agree with the normal. For a (0,0,0), b (1,0,0), c (1,0,1) the cross product
  // is (0,-1,0); with `out` pointing up the dot product is negative, so the second order is used.
  const bool flip = glm::dot(glm::cross(b - a, c - a), n) < 0.0f;
  const glm::vec3 p[4] = {a, b, c, d};
  const glm::vec2 t[4] = {ua, ub, uc, ud};
  static constexpr int kOrder[2][6] = {{0, 1, 2, 0, 2, 3}, {0, 2, 1, 0, 3, 2}};
  for (int i : kOrder[flip ? 1 : 0]) {
    vertices.push_back(p[i]);
    normals.push_back(n);
    uvs.push_back(t[i]);
  }
}

// Unlike quad(), the normal comes from the corners, and `out` only chooses its side. Triangles of
// almost no area are dropped, as they have no usable normal. The zero texture coordinates keep the
// arrays equally long.
void SkinSurface::triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& out) {
  glm::vec3 n = glm::cross(b - a, c - a);
  if (glm::length(n) < 1e-9f) return;
  n = glm::normalize(n);
  const bool flip = glm::dot(n, out) < 0.0f;
  for (const glm::vec3* p : {&a, flip ? &c : &b, flip ? &b : &c}) {
    vertices.push_back(*p);
    normals.push_back(flip ? -n : n);
    uvs.emplace_back(0.0f);
  }
}

// Distance from the local origin, not from the middle of the part: a single vertex at (3, 0, 4)
// gives 5. An empty surface gives 0.
float SkinSurface::reach() const {
  float r = 0.0f;
  for (const glm::vec3& v : vertices) r = std::max(r, glm::length(v));
  return r;
}

TrackSkinParts TrackSkin::build(const TrackLayout& layout, const TrackSkinStyle& style) {
  TrackSkinParts parts;
  const auto& segments = layout.segments();
  // One road for each segment, empty where there is no deck, so that the caller can match roads to
  // segments by index and give them their materials.
  parts.roads.resize(segments.size());
  // The first pillar stands half a spacing in: 40 m gives 20, 60, 100 and so on along the decked
  // length.
  float along = 0.0f, nextPillar = style.pillarSpacing * 0.5f;
  for (size_t i = 0; i < segments.size(); ++i) {
    const TrackSegment& s = segments[i];
    if (!hasDeck(s)) continue;
    const float w = layout.widthOf(s);
    const std::vector<TrackFrame> frames = framesOf(layout, static_cast<int>(i));
    const float before = along;
    addRoad(frames, w, style.markingRepeat, along, parts.roads[i]);
    addEdges(frames, w, style.thickness, parts.edges);
    if (s.kind == TrackSegment::Kind::Curve && w >= 8.0f) addKerbs(frames, w, style, parts.kerbs);
    // Without this, a spacing of 0 would never move nextPillar on and the loop below would not
    // end.
    if (style.pillarSpacing <= 0.0f) continue;
    // Pillars keep their spacing from segment to segment; a loop stands on its own feet.
    const float length = std::max(along - before, 1e-3f);
    // The distance becomes a fraction of this segment: a pillar due at 60 m in one running from 50
    // to 90 m stands at 0.25. In a loop the count still advances, so the spacing carries on behind
    // it.
    for (; nextPillar < along; nextPillar += style.pillarSpacing)
      if (s.kind != TrackSegment::Kind::Loop)
        addPillar(layout.frameAt(static_cast<int>(i), (nextPillar - before) / length), w, style, parts.pillars);
  }
  return parts;
}

// Turns a part into a child object and empties the part. Returns null for less than one triangle,
// so callers must check before using the result. The world takes over the object; the returned
// pointer does not own it.
MeshRenderer* TrackSkin::adoptPart(GameObject& owner, GameObject* parent, const std::string& name, SkinSurface& part,
                                   const std::string& material, const glm::vec4& color) {
  if (part.vertices.size() < 3) return nullptr;
  auto obj = std::make_unique<GameObject>(owner.world(), name);
  obj->setLayer(owner.layer());
  auto& mesh = obj->addComponent<MeshRenderer>();
  mesh.shape = MeshShape::Custom;
  // Must come before the vertices are moved out, or the radius would be 0.
  mesh.boundingRadius = part.reach();
  mesh.vertices = std::move(part.vertices);
  mesh.normals = std::move(part.normals);
  mesh.uvs = std::move(part.uvs);
  // A named material takes precedence; `color` is used only when the name is empty.
  if (!material.empty())
    mesh.setSharedMaterial(material);
  else
    mesh.color = color;
  owner.world().adopt(std::move(obj), parent, parent ? nullptr : owner.scene());
  return &mesh;
}

}  // namespace engine
