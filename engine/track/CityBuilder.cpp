// City building: the layout's pieces merged by part into meshes with static colliders, and the bot's ride.
#include "engine/track/CityBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PrimitiveMesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

// Turns the city layout into scene objects and answers street queries in world space. The layout
// is made once, on first use, in the city's own space; on awake each of its pieces is stretched
// from a shared unit shape into one triangle list per part, and each non-empty list becomes a
// child object with one colour. Solid parts also get a collider. After that, an optional ride is
// laid out as a chain of child points. Queries convert into the city's space, ask the layout, and
// convert the answer back.
const std::vector<glm::vec3>& unitTriangles(CityPiece::Shape shape) {
  static const std::vector<glm::vec3> box = PrimitiveMesh::box();
  static const std::vector<glm::vec3> wedge = PrimitiveMesh::wedge();
  // Copies from box, so it has to be initialised after it.
  static const std::vector<glm::vec3> quad = [] {
    std::vector<glm::vec3> t;
    for (size_t i = 24; i < 30; ++i) t.push_back(box[i]);  // the box's +y face
    return t;
  }();
  // An eight-sided double pyramid: four points round the middle joined to one above and one below.
  // The lower triangles list a and b the other way round, so both halves wind alike seen from
  // outside.
  static const std::vector<glm::vec3> crown = [] {
    const glm::vec3 top(0, 0.5f, 0), bottom(0, -0.5f, 0);
    const std::array<glm::vec3, 4> ring = {glm::vec3(0.5f, 0, 0), glm::vec3(0, 0, -0.5f), glm::vec3(-0.5f, 0, 0),
                                           glm::vec3(0, 0, 0.5f)};
    std::vector<glm::vec3> t;
    for (size_t k = 0; k < 4; ++k) {
      const glm::vec3 a = ring[k], b = ring[(k + 1) % 4];
      t.insert(t.end(), {top, b, a, bottom, a, b});
    }
    return t;
  }();
  switch (shape) {
    case CityPiece::Shape::Box:
      return box;
    case CityPiece::Shape::Wedge:
      return wedge;
    case CityPiece::Shape::Quad:
      return quad;
    case CityPiece::Shape::Crown:
      return crown;
  }
  return box;
}

// The faces of a box piece that a rider can ever see. Walls stand on the ground under a roof,
// and the window and stone bands round them stick out by a few centimetres only: their sides
// are all that shows. Blocks that sit on something never show their bottom.
enum class Faces { All, NoBottom, Sides };

Faces drawnFaces(const CityPiece& p) {
  if (p.shape != CityPiece::Shape::Box) return Faces::All;
  switch (static_cast<CityPart>(std::min(p.part, kCityFixedParts))) {
    case CityPart::Facade:
    case CityPart::Glass:
      return Faces::Sides;
    case CityPart::Roof:
    case CityPart::Stone:
    case CityPart::Sidewalk:
    case CityPart::Paving:
    case CityPart::Trunk:
      return Faces::NoBottom;
    default:
      return Faces::All;
  }
}

void appendPiece(const CityPiece& p, std::vector<glm::vec3>& out, Faces faces = Faces::All) {
  const glm::quat turn = glm::angleAxis(p.yaw, glm::vec3(0, 1, 0));
  const std::vector<glm::vec3>& unit = unitTriangles(p.shape);
  // A box lists its four sides first, then its top, then its bottom (six corners each).
  const size_t count = faces == Faces::Sides ? 24 : (faces == Faces::NoBottom ? 30 : unit.size());
  for (size_t i = 0; i < count; ++i) out.push_back(p.center + turn * (unit[i] * p.size));
}

const char* partName(int part) {
  // Indexed by part number, so the names must keep the order of the fixed parts. All façades share
  // one name here; buildParts adds the colour's number.
  static const char* const kNames[] = {"Asphalt", "Sidewalk", "Grass", "Paving", "Ramp",  "Marking", "Glass", "Roof",
                                       "Stone",   "Water",    "Trunk", "Leaves", "Metal", "Lamp",    "Wood"};
  return part < kCityFixedParts ? kNames[part] : "Facade";
}

// Bright, soft façade colours that read apart from each other and from the glass.
const std::vector<glm::vec4>& defaultPalette() {
  static const std::vector<glm::vec4> p = {{0.93f, 0.82f, 0.62f, 1}, {0.85f, 0.45f, 0.35f, 1}, {0.55f, 0.72f, 0.85f, 1},
                                           {0.95f, 0.93f, 0.88f, 1}, {0.62f, 0.78f, 0.58f, 1}, {0.9f, 0.65f, 0.4f, 1},
                                           {0.72f, 0.62f, 0.8f, 1},  {0.8f, 0.8f, 0.78f, 1}};
  return p;
}

}  // namespace

// Copies the scene's values unchecked; the CityLayout constructor brings them into range.
// kerbHeight isn't set here and keeps the default of CityStyle.
CityStyle CityBuilder::style() const {
  CityStyle s;
  s.seed = static_cast<std::uint32_t>(seed);
  s.blocksX = blocksX;
  s.blocksZ = blocksZ;
  s.blockSize = blockSize;
  s.streetWidth = streetWidth;
  s.sidewalk = sidewalk;
  s.minFloors = minFloors;
  s.maxFloors = maxFloors;
  s.floorHeight = floorHeight;
  s.parks = parks;
  s.ramps = ramps;
  s.margin = margin;
  // Only the number of colours goes to the layout, which picks a façade by index. An empty palette
  // counts the built-in eight.
  s.palette = static_cast<int>(palette.empty() ? defaultPalette().size() : palette.size());
  return s;
}

const CityLayout& CityBuilder::layout() {
  // Built from the fields as they stand at the first call and then kept, so changing blocksX or
  // the seed afterwards has no effect on the city.
  if (!layout_) layout_ = std::make_unique<CityLayout>(style());
  return *layout_;
}

glm::vec4 CityBuilder::colorOf(int part) const {
  // Façade numbers start at kCityFixedParts and go up by colour; the min folds them all into the
  // one Facade case.
  switch (static_cast<CityPart>(std::min(part, kCityFixedParts))) {
    case CityPart::Asphalt:
      return asphaltColor;
    case CityPart::Sidewalk:
      return sidewalkColor;
    case CityPart::Grass:
      return grassColor;
    case CityPart::Paving:
      return pavingColor;
    case CityPart::Ramp:
      return rampColor;
    case CityPart::Marking:
      return markingColor;
    case CityPart::Glass:
      return glassColor;
    case CityPart::Roof:
      return roofColor;
    case CityPart::Stone:
      return {0.78f, 0.76f, 0.72f, 1.0f};
    case CityPart::Water:
      return waterColor;
    case CityPart::Trunk:
      return {0.45f, 0.3f, 0.18f, 1.0f};
    case CityPart::Leaves:
      return {0.25f, 0.58f, 0.3f, 1.0f};
    case CityPart::Metal:
      return {0.3f, 0.32f, 0.35f, 1.0f};
    case CityPart::Lamp:
      return {1.0f, 0.95f, 0.75f, 1.0f};
    case CityPart::Wood:
      return {0.6f, 0.42f, 0.25f, 1.0f};
    case CityPart::Facade:
      break;
  }
  const auto& p = palette.empty() ? defaultPalette() : palette;
  // The remainder keeps the index inside the palette: look 9 with eight colours gives colour 1.
  return p[static_cast<size_t>(part - kCityFixedParts) % p.size()];
}

void CityBuilder::awake() {
  buildParts();
  buildRoute();
}

namespace {

// Pieces are drawn per tile of a few blocks, so what is out of view or lost in the haze is
// left undrawn; a piece wider than half a tile (the slab under the streets, the sea) is drawn
// from a mesh of its own part that spans the city.
struct CityTiles {
  CityTiles(const CityLayout& l, int blocksPerTile)
      : size(static_cast<float>(std::max(1, blocksPerTile)) * l.pitch()),
        origin(-0.5f * l.extent() - glm::vec2(l.style().margin)),
        across(1 + static_cast<int>((l.extent().x + 2.0f * l.style().margin) / size)),
        down(1 + static_cast<int>((l.extent().y + 2.0f * l.style().margin) / size)) {}
  // The tile a piece is drawn with; -1 for the wide pieces.
  int of(const CityPiece& p) const {
    const float c = std::abs(std::cos(p.yaw)), s = std::abs(std::sin(p.yaw));
    const glm::vec2 footprint(c * p.size.x + s * p.size.z, s * p.size.x + c * p.size.z);
    const bool finite = std::isfinite(footprint.x + footprint.y + p.center.x + p.center.z);
    if (!finite || std::max(footprint.x, footprint.y) > 0.5f * size) return -1;
    // Held to the grid before it becomes a whole number, so a stray piece far outside lands on the edge.
    const glm::vec2 cell = glm::clamp(glm::floor((glm::vec2(p.center.x, p.center.z) - origin) / size), glm::vec2(0.0f),
                                      glm::vec2(static_cast<float>(across - 1), static_cast<float>(down - 1)));
    const glm::ivec2 t(cell);
    return t.y * across + t.x;
  }
  float size;
  glm::vec2 origin;
  int across, down;
};

// How far a part is worth drawing, as a share of the draw distance: lines on the road, window
// strips and street furniture shrink below a pixel long before the haze hides the blocks.
float partReach(int part) {
  switch (static_cast<CityPart>(std::min(part, kCityFixedParts))) {
    case CityPart::Marking:
    case CityPart::Metal:
    case CityPart::Lamp:
    case CityPart::Wood:
      return 0.3f;
    case CityPart::Trunk:
    case CityPart::Leaves:
      return 0.5f;
    case CityPart::Glass:
      return 0.7f;
    default:
      return 1.0f;
  }
}

// The buildings and the ramps throw shadows; the flat ground has nothing under it to shade (and
// leaving it out spares the shadow pass the whole city's floor), and the small pieces are left
// out as before.
bool castsShadow(int part) {
  const auto kind = static_cast<CityPart>(std::min(part, kCityFixedParts));
  return kind == CityPart::Ramp || kind == CityPart::Facade;
}

}  // namespace

// A part's triangles: all of them for its collider, and those that can be seen by tile.
struct CityBuilder::PartMeshes {
  std::vector<glm::vec3> solid;
  std::map<int, std::vector<glm::vec3>> tiles;
};

void CityBuilder::buildParts() {
  if (objects_ > 0) return;
  const CityLayout& l = layout();
  const CityTiles tiles(l, tileBlocks);
  std::vector<PartMeshes> parts(static_cast<size_t>(kCityFixedParts + l.style().palette));
  for (const CityPiece& p : l.pieces()) {
    PartMeshes& m = parts[static_cast<size_t>(p.part)];
    if (citySolid(p.part)) appendPiece(p, m.solid);
    appendPiece(p, m.tiles[tiles.of(p)], drawnFaces(p));
  }
  for (size_t part = 0; part < parts.size(); ++part)
    if (!parts[part].tiles.empty()) buildPart(static_cast<int>(part), parts[part], tiles.across);
}

void CityBuilder::buildPart(int part, PartMeshes& meshes, int tilesAcross) {
  std::string name = std::string("City_") + partName(part);
  if (part >= kCityFixedParts) name += std::to_string(part - kCityFixedParts);
  auto obj = std::make_unique<GameObject>(world(), name);
  obj->setLayer(gameObject().layer());
  GameObject& partObject = world().adopt(std::move(obj), &gameObject());
  // One static collider over the whole part: a wheel rolling from one tile onto the next meets
  // no seam, and the physics sorts the triangles out by itself.
  if (!meshes.solid.empty()) partObject.addComponent<MeshCollider>().vertices = std::move(meshes.solid);
  for (auto& [tile, triangles] : meshes.tiles) {
    const std::string tileName =
        tile < 0 ? "Wide" : "Tile" + std::to_string(tile % tilesAcross) + "_" + std::to_string(tile / tilesAcross);
    auto piece = std::make_unique<GameObject>(world(), tileName);
    piece->setLayer(partObject.layer());
    auto& mesh = piece->addComponent<MeshRenderer>();
    mesh.shape = MeshShape::Custom;
    triangles_ += triangles.size() / 3;
    mesh.vertices = std::move(triangles);
    mesh.color = colorOf(part);
    mesh.castShadows = castsShadow(part);
    mesh.reach = partReach(part);
    world().adopt(std::move(piece), &partObject);
    ++tileMeshes_;
  }
  ++objects_;
}

void CityBuilder::buildRoute() {
  // Returning early also leaves the world's random generator untouched, since roamRoute draws from
  // it.
  if (route <= 0) return;
  GameObject* from = routeFrom.get();
  // Without a routeFrom object the ride starts from the city's own position and heading.
  const glm::vec3 at = from ? from->transform().position() : transform().position();
  const glm::vec3 heading = from ? from->transform().forward() : transform().forward();
  const std::vector<glm::vec3> points = roamRoute(at, heading, route);
  auto root = std::make_unique<GameObject>(world(), routeName);
  // The parent is adopted first because the points need it as their parent; their names P0, P1 and
  // so on follow the order of the ride.
  GameObject& path = world().adopt(std::move(root), &gameObject());
  for (size_t k = 0; k < points.size(); ++k) {
    auto p = std::make_unique<GameObject>(world(), "P" + std::to_string(k));
    p->transform().setPosition(points[k]);
    world().adopt(std::move(p), &path);
  }
}

// The layout knows nothing of where the city stands, so the point goes in through the inverse
// transform. On the way back the direction is only rotated, since moving it would make no sense
// for a direction.
StreetPose CityBuilder::nearestStreet(const glm::vec3& worldPoint) {
  StreetPose s = layout().nearestStreet(transform().inverseTransformPoint(worldPoint));
  s.position = transform().transformPoint(s.position);
  s.direction = transform().rotation() * s.direction;
  return s;
}

bool CityBuilder::onStreet(const glm::vec3& worldPoint) {
  return layout().onStreet(transform().inverseTransformPoint(worldPoint));
}

std::vector<glm::vec3> CityBuilder::roamRoute(const glm::vec3& worldStart, const glm::vec3& heading, int crossings) {
  const glm::vec3 localHeading = glm::inverse(transform().rotation()) * heading;
  // Draws from the world's shared generator, so each call advances it: asking twice can give two
  // different rides, and an extra call changes what later users of the generator get.
  std::vector<glm::vec3> points = layout().roamRoute(transform().inverseTransformPoint(worldStart), localHeading,
                                                     world().random(), crossings, routeLane);
  for (glm::vec3& p : points) p = transform().transformPoint(p);
  return points;
}

}  // namespace engine
