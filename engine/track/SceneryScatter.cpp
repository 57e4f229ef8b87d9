// Scattering a level's scenery and merging it into a few flat-shaded meshes.
#include "engine/track/SceneryScatter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Skybox.h"
#include "engine/track/TrackBuilder.h"
#include "engine/track/TrackSkin.h"

namespace engine {

namespace {

constexpr float kTau = 6.2831853f;
constexpr int kTries = 12;

// Distance on the flat map to the closest footprint point. An empty footprint gives 1e9, so with
// no track in the scene every clearance test passes.
float nearest(const std::vector<glm::vec2>& footprint, const glm::vec2& p) {
  float best = 1e9f;
  for (const glm::vec2& f : footprint) best = std::min(best, glm::distance(f, p));
  return best;
}

glm::vec3 ring(const glm::vec3& base, float radius, float angle, float up) {
  return base + glm::vec3(std::cos(angle) * radius, up, std::sin(angle) * radius);
}

// Rings from the foot up, joined into quads, closed by a fan to the top: hills, trunks, cones.
void lathe(SkinSurface& s, const glm::vec3& base, const std::vector<glm::vec2>& profile, int sides, float turn,
           Random* jitter = nullptr) {
  // All rings are worked out first, because quads next to each other share corners: a jittered
  // corner is drawn once, and the surface stays closed.
  std::vector<std::vector<glm::vec3>> rings;
  for (const glm::vec2& p : profile) {
    std::vector<glm::vec3> r;
    for (int k = 0; k < sides; ++k) {
      // A point on the axis (radius 0) draws no number, so the top stays a single point.
      const float wobble = jitter && p.x > 0.0f ? jitter->range(0.85f, 1.15f) : 1.0f;
      r.push_back(ring(base, p.x * wobble, turn + kTau * static_cast<float>(k) / static_cast<float>(sides), p.y));
    }
    rings.push_back(std::move(r));
  }
  for (size_t i = 0; i + 1 < rings.size(); ++i)
    for (int k = 0; k < sides; ++k) {
      const int n = (k + 1) % sides;
      const glm::vec3 mid = (rings[i][k] + rings[i + 1][n]) * 0.5f;
      // Points away from the axis at the height of `mid`, with a slight upward lean; it tells the
      // surface which side is outside.
      const glm::vec3 out = mid - glm::vec3(base.x, mid.y, base.z) + glm::vec3(0, 0.01f, 0);
      // At radius 0 the whole upper ring is one point, so one triangle per side is enough. Only
      // the upper ring is tested, so a zero radius belongs last in a profile.
      if (profile[i + 1].x <= 0.0f) {
        s.triangle(rings[i][k], rings[i][n], rings[i + 1][k], out);
      } else {
        s.triangle(rings[i][k], rings[i][n], rings[i + 1][n], out);
        s.triangle(rings[i][k], rings[i + 1][n], rings[i + 1][k], out);
      }
    }
}

// The foot is sunk one metre below the item's position and the height is counted from there: a
// hill of size.y 20 rises 19 m above it.
void addHill(SkinSurface& s, const SceneryItem& it, Random& rng) {
  const float r = it.size.x * 0.5f, h = it.size.y;
  lathe(s, it.position - glm::vec3(0, 1.0f, 0), {{r, 0}, {r * 0.72f, h * 0.55f}, {r * 0.38f, h * 0.9f}, {0, h}}, 12,
        it.yaw, &rng);
}

// An octahedron whose six corners each slide along their own axis. Its centre is lifted by only
// 0.4 of the half height, so the lowest corner stays buried: at size.y 4 the centre is 0.8 m up
// and that corner ends 0.7 to 1.6 m below the position.
void addRock(SkinSurface& s, const SceneryItem& it, Random& rng) {
  const glm::vec3 h = it.size * 0.5f, c = it.position + glm::vec3(0, h.y * 0.4f, 0);
  glm::vec3 v[6] = {{h.x, 0, 0}, {-h.x, 0, 0}, {0, h.y, 0}, {0, -h.y, 0}, {0, 0, h.z}, {0, 0, -h.z}};
  const glm::quat turn = glm::angleAxis(it.yaw, glm::vec3(0, 1, 0));
  for (glm::vec3& p : v) p = c + turn * (p * rng.range(0.75f, 1.2f));
  // Indices into `v`: the first row holds the four faces round the top corner (2), the second the
  // four round the bottom one (3).
  static constexpr int kFaces[8][3] = {{0, 2, 4}, {4, 2, 1}, {1, 2, 5}, {5, 2, 0},
                                       {0, 4, 3}, {4, 1, 3}, {1, 5, 3}, {5, 0, 3}};
  for (const auto& f : kFaces) {
    const glm::vec3 mid = (v[f[0]] + v[f[1]] + v[f[2]]) / 3.0f;
    s.triangle(v[f[0]], v[f[1]], v[f[2]], mid - c);
  }
}

// Two overlapping cones on an open-ended trunk, which runs 0.3 m into the lower cone so that its
// end is hidden. For size.y 10 the stem is 3 m, the lower cone spans 3 to 8.5 m and the upper one
// 6.5 to 12.1 m. The extra 0.4 radians keep the cones' edges from lining up.
void addTree(SkinSurface& trunk, SkinSurface& crown, const SceneryItem& it) {
  const float r = it.size.x * 0.5f, h = it.size.y, stem = h * 0.3f;
  lathe(trunk, it.position, {{r * 0.16f, 0}, {r * 0.12f, stem + 0.3f}}, 5, it.yaw);
  lathe(crown, it.position + glm::vec3(0, stem, 0), {{r, 0}, {0, h * 0.55f}}, 7, it.yaw);
  lathe(crown, it.position + glm::vec3(0, stem + h * 0.35f, 0), {{r * 0.7f, 0}, {0, h * 0.65f - stem * 0.3f}}, 7,
        it.yaw + 0.4f);
}

void addBuilding(SkinSurface& walls, SkinSurface& roofs, const SceneryItem& it) {
  const glm::quat turn = glm::angleAxis(it.yaw, glm::vec3(0, 1, 0));
  const glm::vec3 h = it.size * 0.5f;
  auto at = [&](float x, float y, float z) { return it.position + turn * glm::vec3(x, y, z); };
  const float x[4] = {-h.x, h.x, h.x, -h.x}, z[4] = {-h.z, -h.z, h.z, h.z};
  for (int k = 0; k < 4; ++k) {
    const int n = (k + 1) % 4;
    // The sum of a wall's two corners points out through its middle: for k = 0 the x parts cancel
    // and -z is left.
    const glm::vec3 out = turn * glm::vec3(x[k] + x[n], 0, z[k] + z[n]);
    walls.quad(at(x[k], 0, z[k]), at(x[n], 0, z[n]), at(x[n], it.size.y, z[n]), at(x[k], it.size.y, z[k]), out);
  }
  const float lip = 0.6f, top = it.size.y;
  roofs.quad(at(-h.x - lip, top, -h.z - lip), at(h.x + lip, top, -h.z - lip), at(h.x + lip, top, h.z + lip),
             at(-h.x - lip, top, h.z + lip), {0, 1, 0});
}

}  // namespace

// Samples the middle line of every track piece in this object's own scene, flattened to world x
// and z. Widths are not recorded, so `clear` is counted from the middle line and has to take in
// half the track's width.
std::vector<glm::vec2> SceneryScatter::trackFootprint() const {
  std::vector<glm::vec2> out;
  for (TrackBuilder* t : world().findObjectsOfType<TrackBuilder>()) {
    if (t->gameObject().scene() != gameObject().scene()) continue;
    for (const TrackPiece& p : t->layout().pieces()) {
      const glm::vec3 fwd = p.rotation * glm::vec3(0, 0, 1);
      // Pieces under 24 m give just their two ends; a 30 m piece gets two steps, with points at
      // -15, 0 and 15 m from its centre.
      const int steps = std::max(1, static_cast<int>(p.size.z / 12.0f));
      for (int k = 0; k <= steps; ++k) {
        const float along = (static_cast<float>(k) / static_cast<float>(steps) - 0.5f) * p.size.z;
        const glm::vec3 w = t->transform().transformPoint(p.center + fwd * along);
        out.emplace_back(w.x, w.z);
      }
    }
  }
  return out;
}

std::vector<SceneryItem> SceneryScatter::plan(const std::vector<glm::vec2>& footprint) const {
  // The box starts at this object's own position, so it is valid without a track and then reaches
  // `margin` to each side.
  glm::vec2 lo(transform().position().x, transform().position().z), hi = lo;
  for (const glm::vec2& f : footprint) {
    lo = glm::min(lo, f);
    hi = glm::max(hi, f);
  }
  lo -= glm::vec2(margin);
  hi += glm::vec2(margin);
  Random rng(static_cast<std::uint64_t>(seed) * 2654435761ULL + 17ULL);
  std::vector<SceneryItem> items;
  auto spot = [&] { return glm::vec2(rng.range(lo.x, hi.x), rng.range(lo.y, hi.y)); };
  auto place = [&](SceneryItem::Kind kind, const glm::vec2& p, const glm::vec3& size) {
    // Braces evaluate left to right, so the yaw is always drawn before the variant; reordering the
    // fields would change the scenery for a given seed.
    items.push_back({kind, glm::vec3(p.x, groundHeight, p.y), rng.range(0.0f, kTau), size, rng.range(0, 3)});
  };
  for (int i = 0; i < std::clamp(hills, 0, 200); ++i) {
    const glm::vec3 size(rng.range(90.0f, 260.0f), rng.range(14.0f, 55.0f), 0.0f);
    // A hill that finds no free spot in kTries attempts is left out, so `hills` is an upper limit.
    // Half its width is added to `clear` because the distance is taken from its centre.
    for (int t = 0; t < kTries; ++t)
      if (const glm::vec2 p = spot(); nearest(footprint, p) > clear + size.x * 0.5f) {
        place(SceneryItem::Kind::Hill, p, size);
        break;
      }
  }
  // Buildings stand together in a few villages.
  const int count = std::clamp(buildings, 0, 400), villages = std::max(1, (count + 11) / 12);
  for (int v = 0; v < villages && count > 0; ++v) {
    glm::vec2 centre = spot();
    // After the last try the centre is kept even if it is too close; the test on each building
    // below still keeps them off the track.
    for (int t = 0; t < kTries && nearest(footprint, centre) < clear + 80.0f; ++t) centre = spot();
    // Buildings are dealt out in turn: with 25 in 3 villages, the first takes 0, 3, … 24 (nine)
    // and the others eight each.
    for (int i = v; i < count; i += villages) {
      const glm::vec3 size(rng.range(8.0f, 18.0f), rng.range(6.0f, 30.0f), rng.range(8.0f, 18.0f));
      const glm::vec2 p = centre + glm::vec2(rng.range(-70.0f, 70.0f), rng.range(-70.0f, 70.0f));
      if (nearest(footprint, p) > clear) place(SceneryItem::Kind::Building, p, size);
    }
  }
  // Rocks and trees are placed without a distance test, so they can also land beneath the track.
  for (int i = 0; i < std::clamp(rocks, 0, 2000); ++i) {
    const float s = rng.range(1.5f, 6.0f);
    place(SceneryItem::Kind::Rock, spot(), glm::vec3(s * rng.range(1.0f, 1.6f), s, s));
  }
  for (int i = 0; i < std::clamp(trees, 0, 5000); ++i) {
    const glm::vec3 size(rng.range(5.0f, 9.0f), rng.range(10.0f, 18.0f), 0.0f);
    place(SceneryItem::Kind::Tree, spot(), size);
  }
  return items;
}

// Later calls do nothing, so the scenery is built and its triangles counted once.
void SceneryScatter::dress() {
  if (!built_) build();
}

void SceneryScatter::build() {
  built_ = true;
  const std::vector<SceneryItem> items = plan(trackFootprint());
  // A mesh has one colour, so the kinds that vary in colour get a surface per variant.
  SkinSurface hillMesh[3], rockMesh, trunks, crowns[3], walls[3], roofs;
  // Shapes draw from a generator of their own, so changing the jitter leaves the placing in plan()
  // as it was.
  Random shape(static_cast<std::uint64_t>(seed) + 99ULL);
  for (const SceneryItem& it : items) {
    // The variant indexes arrays of three, so it is held to 0..2.
    const int v = std::clamp(it.variant, 0, 2);
    switch (it.kind) {
      case SceneryItem::Kind::Hill:
        addHill(hillMesh[v], it, shape);
        break;
      case SceneryItem::Kind::Rock:
        addRock(rockMesh, it, shape);
        break;
      case SceneryItem::Kind::Tree:
        addTree(trunks, crowns[v], it);
        break;
      case SceneryItem::Kind::Building:
        addBuilding(walls[v], roofs, it);
        break;
    }
  }
  static const glm::vec4 kPalette[3] = {
      {0.93f, 0.86f, 0.72f, 1.0f}, {0.85f, 0.55f, 0.42f, 1.0f}, {0.7f, 0.78f, 0.86f, 1.0f}};
  // The third shade goes above 1 to brighten; the products are capped at 1 where they are used.
  const glm::vec4 shades[3] = {glm::vec4(1.0f), glm::vec4(0.78f, 0.84f, 0.78f, 1.0f),
                               glm::vec4(1.08f, 1.12f, 0.9f, 1.0f)};
  // Hills are the ground rising: in the scene's ground material they take its texture and the
  // ground's gentle haze, so they read as grass far off instead of fading into the sky.
  std::string ground;
  if (const Skybox* sky = world().findObjectOfType<Skybox>()) ground = sky->ground;
  for (int v = 0; v < 3; ++v) {
    if (MeshRenderer* hill = addPart("SceneryHills", hillMesh[v], glm::min(hillColor * shades[v], glm::vec4(1.0f)));
        hill && !ground.empty())
      hill->setSharedMaterial(ground);
    addPart("SceneryCrowns", crowns[v], glm::min(foliageColor * shades[v], glm::vec4(1.0f)));
    // A short palette repeats: with two colours the variants take 0, 1 and 0.
    const glm::vec4 wall = palette.empty() ? kPalette[v] : palette[static_cast<size_t>(v) % palette.size()];
    addPart("SceneryWalls", walls[v], wall);
  }
  addPart("SceneryRocks", rockMesh, rockColor);
  addPart("SceneryTrunks", trunks, trunkColor);
  addPart("SceneryRoofs", roofs, glm::vec4(0.45f, 0.3f, 0.26f, 1.0f));
}

// Can return null when no mesh was made, so callers that use the result must test it, as the hills
// do.
MeshRenderer* SceneryScatter::addPart(const char* name, SkinSurface& part, const glm::vec4& color) {
  // Plain colour laid out in world space across the level: no texture coordinates, and the view
  // fits a box round the triangles instead of a sphere round the scene's origin.
  triangles_ += part.triangles();
  part.uvs.clear();
  MeshRenderer* mesh = TrackSkin::adoptPart(gameObject(), nullptr, name, part, "", color);
  if (!mesh) return nullptr;
  mesh->boundingRadius = 0.0f;
  mesh->castShadows = false;  // far below the decks, out of the shadowed slice of the view
  mesh->groundHaze = true;
  return mesh;
}

}  // namespace engine
