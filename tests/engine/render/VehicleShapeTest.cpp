// Vehicle bodies lofted from their profile: closed, outward-facing, lamps and windows where they belong.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/VehicleShape.h"

using namespace engine;

namespace {

VehicleShapeSpec coupe() {
  VehicleShapeSpec s;
  s.width = 1.8f;
  s.body = {{-2.1f, 0.42f, 0.8f, 0.88f},
            {-1.4f, 0.34f, 0.93f, 1.0f},
            {0.7f, 0.34f, 0.9f, 1.0f},
            {1.75f, 0.34f, 0.78f, 0.97f},
            {2.1f, 0.38f, 0.64f, 0.88f}};
  s.cabin = {{-1.85f, 0.88f, 0.88f, 0.84f},
             {-0.9f, 0.88f, 1.33f, 0.86f},
             {0.15f, 0.88f, 1.34f, 0.86f},
             {1.05f, 0.88f, 0.88f, 0.88f}};
  s.arches = {{1.3f, 0.36f, 0.43f}, {-1.3f, 0.36f, 0.43f}};
  s.headlights = {0.58f, 0.55f, 0.17f, 0.055f};
  s.taillights = {0.6f, 0.7f, 0.2f, 0.05f};
  return s;
}

// Winding and normals agree, and every normal has unit length.
void expectConsistent(const ShapePart& p) {
  ASSERT_EQ(p.vertices.size(), p.normals.size());
  ASSERT_EQ(p.vertices.size() % 3, 0u);
  for (size_t i = 0; i < p.vertices.size(); i += 3) {
    const glm::vec3 n = glm::cross(p.vertices[i + 1] - p.vertices[i], p.vertices[i + 2] - p.vertices[i]);
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(glm::length(p.normals[i + k]), 1.0f, 1e-3f);
      EXPECT_GT(glm::dot(n, p.normals[i + k]), -1e-6f) << "triangle " << i / 3 << " is lit from behind";
    }
  }
}

// Signed volume inside a closed surface: positive when its faces point outward.
float signedVolume(const ShapePart& p) {
  double v = 0.0;
  for (size_t i = 0; i + 2 < p.vertices.size(); i += 3)
    v += glm::dot(p.vertices[i], glm::cross(p.vertices[i + 1], p.vertices[i + 2])) / 6.0;
  return static_cast<float>(v);
}

TEST(VehicleShapeTest, ACoupeHasAClosedOutwardBodyGlassLampsAndArches) {
  const VehicleShapeParts parts = VehicleShape::build(coupe());
  for (const ShapePart* p : {&parts.paint, &parts.glass, &parts.trim, &parts.headlights, &parts.taillights}) {
    EXPECT_GT(p->triangles(), 0u);
    expectConsistent(*p);
  }
  // The lower body alone is closed: its volume is that of a rounded box a little under 4.2 x 1.8 x 0.55.
  VehicleShapeSpec bodyOnly = coupe();
  bodyOnly.cabin.clear();
  const float volume = signedVolume(VehicleShape::build(bodyOnly).paint);
  EXPECT_GT(volume, 0.7f * 4.2f * 1.8f * 0.52f);
  EXPECT_LT(volume, 4.2f * 1.8f * 0.6f);
  // Headlamps face forward at the nose, tail lamps backward at the tail, both on each side.
  for (size_t i = 0; i < parts.headlights.vertices.size(); ++i) {
    EXPECT_GT(parts.headlights.vertices[i].z, 2.1f);
    EXPECT_GT(parts.headlights.normals[i].z, 0.99f);
  }
  for (size_t i = 0; i < parts.taillights.vertices.size(); ++i) {
    EXPECT_LT(parts.taillights.vertices[i].z, -2.1f);
    EXPECT_LT(parts.taillights.normals[i].z, -0.99f);
  }
  float minX = 0, maxX = 0;
  for (const glm::vec3& v : parts.headlights.vertices) minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
  EXPECT_NEAR(minX, -0.75f, 1e-3f);
  EXPECT_NEAR(maxX, 0.75f, 1e-3f);
  // Windows sit in the glass house: above the belt, inside the car's width.
  for (const glm::vec3& v : parts.glass.vertices) {
    EXPECT_GT(v.y, 0.88f);
    EXPECT_LT(v.y, 1.36f);
    EXPECT_LT(std::abs(v.x), 0.9f);
  }
  EXPECT_GT(parts.radius, 2.1f);
  EXPECT_LT(parts.radius, 2.4f);
}

TEST(VehicleShapeTest, TheWindscreenIsGlassAndTheRoofIsPaint) {
  const VehicleShapeParts parts = VehicleShape::build(coupe());
  bool windscreen = false, roofGlass = false;
  for (size_t i = 0; i < parts.glass.vertices.size(); ++i) {
    const glm::vec3& v = parts.glass.vertices[i];
    const glm::vec3& n = parts.glass.normals[i];
    if (n.y > 0.5f && n.z > 0.3f && v.z > 0.2f) windscreen = true;
    if (n.y > 0.95f && v.z > -0.8f && v.z < 0.1f) roofGlass = true;
  }
  EXPECT_TRUE(windscreen);
  EXPECT_FALSE(roofGlass);
}

TEST(VehicleShapeTest, BadNumbersBuildLessNeverGarbage) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  VehicleShapeSpec none = coupe();
  none.body.resize(1);
  EXPECT_EQ(VehicleShape::build(none).paint.triangles(), 0u) << "one station is no body";

  VehicleShapeSpec odd = coupe();
  odd.body.insert(odd.body.begin() + 2, {nan, 0.3f, 0.9f, 1.0f});    // not a number: dropped
  odd.body.insert(odd.body.begin() + 2, {-3.0f, 0.3f, 0.9f, 1.0f});  // out of order: dropped
  odd.width = 1.0e6f;                                                // clamped
  odd.arches.push_back({0.0f, nan, 0.4f});
  odd.headlights = {nan, 0.5f, 0.1f, 0.1f};
  odd.round = nan;
  const VehicleShapeParts parts = VehicleShape::build(odd);
  EXPECT_GT(parts.paint.triangles(), 0u);
  EXPECT_EQ(parts.headlights.triangles(), 0u);
  for (const ShapePart* p : {&parts.paint, &parts.glass, &parts.trim, &parts.taillights})
    for (const glm::vec3& v : p->vertices) {
      ASSERT_TRUE(std::isfinite(v.x + v.y + v.z));
      EXPECT_LT(std::abs(v.x), 2.1f);
      EXPECT_GT(v.z, -2.3f);
    }
}

}  // namespace
