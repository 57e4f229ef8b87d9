// City building: the layout's pieces merged by part into meshes with static colliders, and the bot's ride.
#include "engine/track/CityBuilder.h"

#include <array>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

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

void appendPiece(const CityPiece& p, std::vector<glm::vec3>& out) {
  const glm::quat turn = glm::angleAxis(p.yaw, glm::vec3(0, 1, 0));
  // Stretch first, then turn, then move: the size is measured along the piece's own axes, so
  // turning first would skew it. With size (4.5, 1, 7) and a yaw of 90 degrees, the corner (0.5,
  // 0.5, 0.5) becomes (2.25, 0.5, 3.5) and then (3.5, 0.5, -2.25) from the centre.
  for (const glm::vec3& v : unitTriangles(p.shape)) out.push_back(p.center + turn * (v * p.size));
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

void CityBuilder::buildParts() {
  // A second call would add the whole city again, so it stops once objects exist.
  if (objects_ > 0) return;
  const CityLayout& l = layout();
  // One list per part number, fixed parts first, then one per façade colour. The count comes from
  // the layout's own style, where it is already clamped, so it covers each façade number the
  // layout can hand out.
  std::vector<std::vector<glm::vec3>> parts(static_cast<size_t>(kCityFixedParts + l.style().palette));
  for (const CityPiece& p : l.pieces()) appendPiece(p, parts[static_cast<size_t>(p.part)]);
  for (size_t part = 0; part < parts.size(); ++part) {
    if (parts[part].empty()) continue;
    const int index = static_cast<int>(part);
    std::string name = std::string("City_") + partName(index);
    if (index >= kCityFixedParts) name += std::to_string(index - kCityFixedParts);
    auto obj = std::make_unique<GameObject>(world(), name);
    obj->setLayer(gameObject().layer());
    auto& mesh = obj->addComponent<MeshRenderer>();
    mesh.shape = MeshShape::Custom;
    // Counted before the move on the next line, which takes the vertices out of the list.
    triangles_ += parts[part].size() / 3;
    mesh.vertices = std::move(parts[part]);
    mesh.color = colorOf(index);
    mesh.castShadows = citySolid(index);
    if (citySolid(index)) obj->addComponent<MeshCollider>();  // takes the renderer's triangles
    world().adopt(std::move(obj), &gameObject());
    ++objects_;
  }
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
