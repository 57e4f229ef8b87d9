// Primitive shapes and track triangles: inside the unit cube, faces turned outward.
#include <gtest/gtest.h>

#include "engine/render/gl/PrimitiveMeshes.h"
#include "engine/render/gl/ProceduralTexture.h"

using namespace engine;

namespace {

class PrimitiveTest : public ::testing::TestWithParam<MeshShape> {};

TEST_P(PrimitiveTest, FitsTheUnitCubeWithOutwardFaces) {
  const MeshData m = PrimitiveMeshes::build(GetParam());
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (const auto& v : m.vertices) {
    EXPECT_LE(glm::length(glm::max(glm::abs(v.position) - glm::vec3(0.5f + 1e-5f), glm::vec3(0))), 0.0f);
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
  }
  const bool flat = GetParam() == MeshShape::Plane;
  glm::vec3 inside(0.0f);  // the average vertex lies inside a convex shape
  for (const auto& v : m.vertices) inside += v.position / static_cast<float>(m.vertices.size());
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    const glm::vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                    c = m.vertices[m.indices[i + 2]].position;
    const glm::vec3 n = glm::cross(b - a, c - a);
    if (glm::length(n) < 1e-6f) continue;  // the poles of round shapes
    const glm::vec3 centroid = (a + b + c) / 3.0f - inside;
    // Convex shapes: the winding's normal points away from the inside.
    if (flat)
      EXPECT_GT(n.y, 0.0f);
    else
      EXPECT_GT(glm::dot(n, centroid), 0.0f) << "triangle " << i / 3;
    EXPECT_GT(glm::dot(n, m.vertices[m.indices[i]].normal), 0.0f) << "normal and winding disagree, triangle " << i / 3;
  }
  EXPECT_GT(m.boundingRadius, 0.4f);
  EXPECT_LE(m.boundingRadius, 0.8661f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveTest,
                         ::testing::Values(MeshShape::Box, MeshShape::Wedge, MeshShape::Cylinder, MeshShape::Sphere,
                                           MeshShape::Plane, MeshShape::Capsule));

// The tyre and the rim are not convex (the tyre's well, the spokes): they fit the unit cube
// with their faces lit from the side their winding shows, round about y.
TEST(PrimitiveMeshes, TyreAndRimFitTheCubeAndTurnAboutY) {
  for (MeshShape shape : {MeshShape::Tyre, MeshShape::Rim}) {
    const MeshData m = PrimitiveMeshes::build(shape);
    ASSERT_GT(m.indices.size(), 300u);
    float reach = 0.0f;
    for (const auto& v : m.vertices) {
      EXPECT_LE(std::abs(v.position.y), 0.5f + 1e-5f);
      reach = std::max(reach, glm::length(glm::vec2(v.position.x, v.position.z)));
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
    }
    EXPECT_NEAR(reach, 0.5f, 1e-3f);
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const glm::vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                      c = m.vertices[m.indices[i + 2]].position;
      const glm::vec3 n = glm::cross(b - a, c - a);
      if (glm::length(n) < 1e-7f) continue;
      EXPECT_GT(glm::dot(n, m.vertices[m.indices[i]].normal), 0.0f) << "triangle " << i / 3;
    }
  }
}

TEST(PrimitiveMeshes, SmoothNormalsOfBuiltMeshesStayWithTheirVertices) {
  // One face with its own normals, one degenerate face (dropped with its normals), and a normal
  // that points behind its face, which gives way to the face's own.
  const std::vector<glm::vec3> tris = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  const std::vector<glm::vec3> normals = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0.6f, 0.8f, 0}, {0, 2, 0}, {0, -1, 0}};
  const MeshData m = PrimitiveMeshes::fromTriangles(tris, {}, normals);
  ASSERT_EQ(m.vertices.size(), 3u);
  EXPECT_NEAR(m.vertices[0].normal.x, 0.6f, 1e-6f);
  EXPECT_NEAR(m.vertices[1].normal.y, 1.0f, 1e-6f);
  EXPECT_GT(m.vertices[2].normal.y, 0.99f);
}

TEST(PrimitiveMeshes, WedgeRisesTowardsTheBack) {
  const MeshData m = PrimitiveMeshes::build(MeshShape::Wedge);
  float frontTop = -1, backTop = -1;
  for (const auto& v : m.vertices) {
    if (v.position.z < -0.49f) frontTop = std::max(frontTop, v.position.y);
    if (v.position.z > 0.49f) backTop = std::max(backTop, v.position.y);
  }
  EXPECT_FLOAT_EQ(frontTop, -0.5f);
  EXPECT_FLOAT_EQ(backTop, 0.5f);
}

TEST(PrimitiveMeshes, TrackTrianglesDropDegenerateAndIncompleteOnes) {
  const std::vector<glm::vec3> tris = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0},  // a floor triangle, facing up
                                       {0, 0, 0}, {1, 1, 1}, {2, 2, 2},  // a line: no face
                                       {5, 5, 5}};                       // a stray vertex
  const MeshData m = PrimitiveMeshes::fromTriangles(tris);
  ASSERT_EQ(m.indices.size(), 3u);
  EXPECT_GT(m.vertices[0].normal.y, 0.99f);
  EXPECT_TRUE(PrimitiveMeshes::fromTriangles({}).indices.empty());

  // With texture coordinates: a dropped degenerate triangle takes its own along, the rest stay
  // with their vertices; a list of the wrong length is ignored.
  std::vector<glm::vec3> twoFaces = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  const std::vector<glm::vec2> uvs = {{9, 9}, {9, 9}, {9, 9}, {0, 0}, {0, 1}, {1, 0}};
  const MeshData mapped = PrimitiveMeshes::fromTriangles(twoFaces, uvs);
  ASSERT_EQ(mapped.vertices.size(), 3u);
  EXPECT_EQ(mapped.vertices[1].uv, glm::vec2(0, 1));
  EXPECT_EQ(mapped.vertices[2].uv, glm::vec2(1, 0));
  EXPECT_EQ(PrimitiveMeshes::fromTriangles(twoFaces, {{1, 1}}).vertices[1].uv, glm::vec2(0));
}

TEST(ProceduralTexture, NamesPickStablePatterns) {
  const auto checker = ProceduralTexture::generate("Checker");
  ASSERT_EQ(checker.rgba.size(), static_cast<size_t>(ProceduralTexture::kSize * ProceduralTexture::kSize * 4));
  EXPECT_EQ(checker.rgba, ProceduralTexture::generate("checker").rgba) << "names are case-blind";
  EXPECT_NE(checker.rgba, ProceduralTexture::generate("stripes").rgba);
  EXPECT_NE(checker.rgba, ProceduralTexture::generate("camo").rgba);
  EXPECT_EQ(ProceduralTexture::generate("MyOwnSkin").rgba, ProceduralTexture::generate("MyOwnSkin").rgba);
  EXPECT_NE(ProceduralTexture::generate("MyOwnSkin").rgba, ProceduralTexture::generate("AnotherSkin").rgba);
  // The camo is coloured and the checker is grey, so a paint colour tints it.
  const auto camo = ProceduralTexture::generate("desert_camo");
  bool coloured = false;
  for (size_t i = 0; i < camo.rgba.size(); i += 4) coloured |= camo.rgba[i] != camo.rgba[i + 2];
  EXPECT_TRUE(coloured);
  for (size_t i = 0; i < checker.rgba.size(); i += 4) {
    EXPECT_EQ(checker.rgba[i], checker.rgba[i + 1]);
    EXPECT_EQ(checker.rgba[i + 3], 255);
  }
}

}  // namespace

TEST(ProceduralTexture, ARoadIsPaintedAcrossItsWholeWidthWithItsLanes) {
  // One tile spans the road: solid edge lines near both sides, dashed lines between the lanes.
  const auto road = ProceduralTexture::generate("road4");
  ASSERT_EQ(road.width, 256);
  auto paintedRows = [&](float u) {
    const int x = static_cast<int>(u * static_cast<float>(road.width));
    int n = 0;
    for (int y = 0; y < road.height; ++y) n += road.rgba[static_cast<size_t>((y * road.width + x) * 4)] == 255;
    return n;
  };
  for (float edge : {0.035f, 0.965f}) EXPECT_EQ(paintedRows(edge), road.height) << "edge line at " << edge;
  for (float lane : {0.25f, 0.5f, 0.75f}) EXPECT_NEAR(paintedRows(lane), road.height / 2, 2) << "lane line at " << lane;
  for (float tar : {0.125f, 0.375f, 0.625f, 0.875f}) EXPECT_EQ(paintedRows(tar), 0) << "paint in the lane at " << tar;
  EXPECT_EQ(paintedRows(1.0f / 3.0f), 0) << "a four-lane road painted for three";
  EXPECT_NE(ProceduralTexture::generate("road").rgba, road.rgba) << "two lanes look like four";
}
