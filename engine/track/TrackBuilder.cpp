// Track building: the layout's box pieces merged into a few meshes with static mesh colliders.
#include "engine/track/TrackBuilder.h"

#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PrimitiveMesh.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/track/TrackSkin.h"

namespace engine {

namespace {

// Triangles of one mesh and their texture coordinates (metres), one per vertex.
struct Surface {
  std::vector<glm::vec3> triangles;
  std::vector<glm::vec2> uvs;
  float along = 0.0f;  // length laid so far: textures run on from piece to piece
};

// The unit cube's triangles placed as the piece: scaled, turned and moved. Texture coordinates
// are laid in the piece's own frame, so road markings, kerbs and stripes follow every bend.
void appendBox(const TrackPiece& p, Surface& out) {
  static const std::vector<glm::vec3> unit = PrimitiveMesh::box();
  for (size_t i = 0; i + 2 < unit.size(); i += 3) {
    const glm::vec3 n = glm::abs(glm::cross(unit[i + 1] - unit[i], unit[i + 2] - unit[i]));
    for (size_t k = i; k < i + 3; ++k) {
      const glm::vec3 m = unit[k] * p.size;  // metres in the piece's frame
      const float run = m.z + out.along;
      const glm::vec2 uv = (n.x > n.y && n.x > n.z) ? glm::vec2(run, m.y)
                           : (n.y > n.z)            ? glm::vec2(m.x, run)
                                                    : glm::vec2(m.x, m.y);
      out.triangles.push_back(p.center + p.rotation * m);
      out.uvs.push_back(uv * 0.5f);  // one texture repeat every 2 m, as on box-mapped meshes
    }
  }
  out.along += p.size.z;
}

}  // namespace

const TrackLayout& TrackBuilder::layout() {
  if (!layout_)
    layout_ = std::make_unique<TrackLayout>(segments, TrackStyle{width, thickness, railHeight, railThickness});
  return *layout_;
}

glm::vec3 TrackBuilder::worldPosition(int segment, float along) {
  return transform().transformPoint(layout().frameAt(segment, along).position);
}

glm::quat TrackBuilder::worldRotation(int segment, float along) {
  return transform().rotation() * layout().frameAt(segment, along).rotation();
}

void TrackBuilder::awake() { buildPieces(); }

void TrackBuilder::dress() {
  if (!skinned_) buildSkin();
}

void TrackBuilder::buildSkin() {
  skinned_ = true;
  TrackSkinStyle style;
  style.thickness = thickness;
  style.groundHeight = groundHeight - transform().position().y;
  style.pillarSpacing = pillarSpacing > 0.0f ? std::max(pillarSpacing, 4.0f) : 0.0f;
  TrackSkinParts parts = TrackSkin::build(layout(), style);
  // The boxes' looks give way to the skin; their triangles stay the colliders'.
  for (auto& child : gameObject().children())
    if (child->name() == "Deck" || child->name().rfind("Deck_", 0) == 0)
      if (auto* r = child->getComponent<MeshRenderer>()) r->setEnabled(false);
  std::map<std::string, SkinSurface> roads;
  for (size_t i = 0; i < parts.roads.size(); ++i) {
    SkinSurface& road = parts.roads[i];
    if (road.vertices.empty()) continue;
    const std::string& own = segments[i].material;
    SkinSurface& into = roads[own.empty() ? material : own];
    into.vertices.insert(into.vertices.end(), road.vertices.begin(), road.vertices.end());
    into.normals.insert(into.normals.end(), road.normals.begin(), road.normals.end());
    into.uvs.insert(into.uvs.end(), road.uvs.begin(), road.uvs.end());
  }
  for (auto& [mat, road] : roads) addSkinPart(mat == material ? "Road" : "Road_" + mat, road, mat, deckColor, true);
  parts.edges.uvs.clear();  // box-mapped concrete
  parts.pillars.uvs.clear();
  addSkinPart("DeckEdges", parts.edges, "", concreteColor, true);
  if (GameObject* pillars = addSkinPart("Pillars", parts.pillars, "", concreteColor, true))
    pillars->getComponent<MeshRenderer>()->groundHaze = true;  // they reach down into the ground's haze
  if (MaterialLibrary* lib = world().service<MaterialLibrary>(); lib && !lib->has("TrackKerb"))
    lib->get("TrackKerb")->texture = "kerb";
  addSkinPart("Kerbs", parts.kerbs, "TrackKerb", glm::vec4(1.0f), false);
  splitEndWalls();
}

void TrackBuilder::splitEndWalls() {
  // A wall that ends a course is drawn in its own material (chequered), apart from the rails.
  // The rails' collider keeps every triangle it was made with.
  GameObject* railsObject = nullptr;
  for (auto& child : gameObject().children())
    if (child->name() == "Rails") railsObject = child.get();
  auto* rails = railsObject ? railsObject->getComponent<MeshRenderer>() : nullptr;
  auto* collider = railsObject ? railsObject->getComponent<MeshCollider>() : nullptr;
  if (!rails || !collider || endWallMaterial.empty()) return;
  constexpr size_t kBoxVertices = 36;
  SkinSurface walls;
  std::vector<glm::vec3> keptVertices;
  std::vector<glm::vec2> keptUvs;
  size_t at = 0;
  for (const TrackPiece& p : layout().pieces()) {
    if (p.role == TrackPiece::Role::Deck) continue;
    if (at + kBoxVertices > rails->vertices.size() || rails->uvs.size() != rails->vertices.size()) return;
    const bool wall = p.role == TrackPiece::Role::Wall;
    for (size_t k = at; k < at + kBoxVertices; ++k) {
      (wall ? walls.vertices : keptVertices).push_back(rails->vertices[k]);
      (wall ? walls.uvs : keptUvs).push_back(rails->uvs[k]);
    }
    at += kBoxVertices;
  }
  if (walls.vertices.empty()) return;
  if (collider->vertices.empty()) collider->vertices = rails->vertices;
  rails->vertices = std::move(keptVertices);
  rails->uvs = std::move(keptUvs);
  if (MaterialLibrary* lib = world().service<MaterialLibrary>(); lib && !lib->has(endWallMaterial)) {
    auto m = lib->get(endWallMaterial);
    m->texture = "checker";
    m->textureScale = glm::vec2(0.5f);
  }
  addSkinPart("EndWalls", walls, endWallMaterial, glm::vec4(1.0f), true);
}

GameObject* TrackBuilder::addSkinPart(const std::string& name, SkinSurface& part, const std::string& materialName,
                                      const glm::vec4& color, bool shadows) {
  MeshRenderer* mesh = TrackSkin::adoptPart(gameObject(), &gameObject(), name, part, materialName, color);
  if (!mesh) return nullptr;
  mesh->castShadows = shadows;
  return &mesh->gameObject();
}

void TrackBuilder::buildPieces() {
  if (built_ > 0) return;
  // Deck pieces by material (segments may have their own), rails and walls together.
  std::map<std::string, Surface> decks;
  Surface rails;
  for (const TrackPiece& p : layout().pieces()) {
    if (p.role == TrackPiece::Role::Deck) {
      const std::string& own = segments[static_cast<size_t>(p.segment)].material;
      appendBox(p, decks[own.empty() ? material : own]);
    } else {
      appendBox(p, rails);
    }
    ++built_;
  }
  for (auto& [mat, deck] : decks)
    buildObject(mat == material ? "Deck" : "Deck_" + mat, mat, deckColor, deck.triangles, deck.uvs);
  if (!rails.triangles.empty()) buildObject("Rails", railMaterial, railColor, rails.triangles, rails.uvs);
}

void TrackBuilder::buildObject(const std::string& name, const std::string& materialName, const glm::vec4& color,
                               std::vector<glm::vec3>& triangles, std::vector<glm::vec2>& uvs) {
  auto obj = std::make_unique<GameObject>(world(), name);
  obj->setLayer(gameObject().layer());
  auto& mesh = obj->addComponent<MeshRenderer>();
  mesh.shape = MeshShape::Custom;
  mesh.vertices = std::move(triangles);
  mesh.uvs = std::move(uvs);
  mesh.material = materialName;
  mesh.color = color;
  obj->addComponent<MeshCollider>();  // takes the renderer's triangles
  world().adopt(std::move(obj), &gameObject());
  ++objects_;
}

}  // namespace engine
