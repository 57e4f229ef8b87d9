// Track geometry from segments: continuity of the centre line, colliders where the deck is, anchors.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/EngineTypes.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/DressingList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/track/TrackAnchor.h"
#include "engine/track/TrackBuilder.h"
#include "tests/support/TrackSegments.h"

using namespace engine;

namespace {

using testing_support::segment;
using K = TrackSegment::Kind;

// A track with one of everything that carries a car: straight, up and down ramps, both curves, a gap.
std::vector<TrackSegment> sampleTrack() {
  return {segment(K::Straight, 40),         segment(K::Ramp, 20, 4),  segment(K::Straight, 10),
          segment(K::Curve, 0, 0, 90, 30),  segment(K::Ramp, 20, -4), segment(K::Gap, 8, -1),
          segment(K::Curve, 0, 0, -45, 25), segment(K::Straight, 30)};
}

class TrackWorld : public ::testing::Test {
 protected:
  World world{WorldConfig{"", 3}};
  TrackWorld() { registerEngineTypes(world.registry()); }

  TrackBuilder& build(std::vector<TrackSegment> segments, const glm::vec3& at = glm::vec3(0, 100, 0), float yaw = 0) {
    auto obj = std::make_unique<GameObject>(world, "Track");
    obj->transform().setLocalPosition(at);
    obj->transform().setLocalEulerAngles({0, yaw, 0});
    auto& t = obj->addComponent<TrackBuilder>();
    t.segments = std::move(segments);
    world.adopt(std::move(obj), nullptr);
    return t;
  }
  // Distance down to the first solid surface from 3 units above p, or -1 when nothing is there.
  float dropTo(const glm::vec3& p) {
    auto hit = PhysicsWorld::install(world).raycast(p + glm::vec3(0, 3, 0), glm::vec3(0, -1, 0), 20.0f);
    return hit ? hit->distance - 3.0f : -1.0f;
  }
};

}  // namespace

TEST(TrackLayoutTest, SegmentsJoinEndToEndAndTurnAsAsked) {
  TrackLayout l(sampleTrack(), TrackStyle{});
  // Each segment starts where the previous one's fraction 1 ends.
  for (size_t i = 1; i < l.segments().size(); ++i) {
    const TrackFrame end = l.frameAt(static_cast<int>(i - 1), 1.0f);
    EXPECT_NEAR(glm::distance(end.position, l.startOf(i).position), 0.0f, 1e-3f) << "segment " << i;
    EXPECT_NEAR(end.yaw, l.startOf(i).yaw, 1e-3f);
  }
  // Straight 40, ramp 20 up 4, straight 10: the curve starts at z 70, height 4, heading +Z.
  EXPECT_NEAR(glm::distance(l.startOf(3).position, glm::vec3(0, 4, 70)), 0.0f, 1e-3f);
  // A right-hand quarter of radius 30 ends 30 to the right and 30 ahead, heading +X.
  EXPECT_NEAR(glm::distance(l.startOf(4).position, glm::vec3(30, 4, 100)), 0.0f, 1e-3f);
  EXPECT_NEAR(l.startOf(4).yaw, 90.0f, 1e-3f);
  EXPECT_NEAR(l.frameAt(4, 0.5f).pitch, -glm::degrees(std::atan2(4.0f, 20.0f)), 1e-3f);
  EXPECT_NEAR(l.end().yaw, 45.0f, 1e-3f);
  EXPECT_NEAR(l.end().position.y, -1.0f, 1e-3f);
}

TEST(TrackLayoutTest, CurvePiecesCoverTheArcAndLoopsComeBackShifted) {
  TrackLayout l({segment(K::Curve, 0, 0, -120, 20), segment(K::Loop, 0, 0, 0, 12)}, TrackStyle{});
  int curvePieces = 0;
  for (const TrackPiece& p : l.pieces())
    if (p.segment == 0) {
      ++curvePieces;
      // Every chord's centre line lies within the track's width of the arc.
      const glm::vec3 centre(-20, 0, 0);
      const float r = glm::length(glm::vec2(p.center.x - centre.x, p.center.z - centre.z));
      EXPECT_NEAR(r, 20.0f, 0.5f);
    }
  EXPECT_EQ(curvePieces, 16);  // 120° in steps of at most 7.5°
  const TrackFrame top = l.frameAt(1, 0.5f);
  EXPECT_NEAR(top.position.y - l.startOf(1).position.y, 24.0f, 1e-3f);
  EXPECT_NEAR(glm::dot(top.up(), glm::vec3(0, -1, 0)), 1.0f, 1e-3f);  // upside down at the top
  const glm::vec3 out = l.end().position - l.startOf(1).position;
  EXPECT_NEAR(glm::length(out), 12.0f * 1.1f, 1e-3f);  // one track width and a bit to the side
}

TEST_F(TrackWorld, TheDeckIsSolidWhereTheCentreLineRunsAndOpenOverTheGap) {
  TrackBuilder& t = build(sampleTrack());
  EXPECT_GT(t.pieceCount(), 20u);
  struct Probe {
    int segment;
    float along;
    bool solid;
  };
  const Probe probes[] = {{0, 0.5f, true}, {1, 0.3f, true},  {1, 0.9f, true}, {3, 0.25f, true}, {3, 0.75f, true},
                          {4, 0.5f, true}, {5, 0.5f, false}, {6, 0.5f, true}, {7, 0.99f, true}};
  for (const Probe& p : probes) {
    const glm::vec3 at = t.worldPosition(p.segment, p.along);
    const float d = dropTo(at);
    if (p.solid)
      EXPECT_NEAR(d, 0.0f, 0.05f) << "segment " << p.segment << " at " << p.along;
    else
      EXPECT_LT(d, 0.0f) << "segment " << p.segment << " should be open";
  }
}

TEST_F(TrackWorld, RailsAndWallsStandOnTheDeckAndStopWhatDrivesIntoThem) {
  auto segments = sampleTrack();
  segments[0].rails = true;
  TrackSegment wall = segment(K::Wall, 1.0f);
  wall.height = 3.0f;
  segments.push_back(wall);
  TrackBuilder& t = build(segments, glm::vec3(5, 50, -5), 30.0f);
  auto& physics = PhysicsWorld::install(world);
  // Sideways from the centre of the first straight, a ray meets the rail just past half the width.
  const glm::vec3 mid = t.worldPosition(0, 0.5f) + glm::vec3(0, 0.5f, 0);
  const glm::quat rot = t.worldRotation(0, 0.5f);
  auto side = physics.raycast(mid, rot * glm::vec3(1, 0, 0), 20.0f);
  ASSERT_TRUE(side.has_value());
  EXPECT_NEAR(side->distance, 6.0f, 0.05f);
  // Along the last straight the wall closes the track.
  const glm::vec3 before = t.worldPosition(7, 0.5f) + glm::vec3(0, 1, 0);
  auto ahead = physics.raycast(before, t.worldRotation(7, 0.5f) * glm::vec3(0, 0, 1), 40.0f);
  ASSERT_TRUE(ahead.has_value());
  EXPECT_NEAR(ahead->distance, 15.0f, 0.05f);
}

TEST_F(TrackWorld, AnchorsSitOnTheTrackInItsOwnAxes) {
  TrackBuilder& t = build(sampleTrack(), glm::vec3(0, 100, 0), 90.0f);
  auto obj = std::make_unique<GameObject>(world, "Gate");
  auto& a = obj->addComponent<TrackAnchor>();
  a.track = refTo(&t);
  a.segment = 3;
  a.along = 1.0f;
  a.offset = glm::vec3(2, 1, 0);
  GameObject& gate = world.adopt(std::move(obj), nullptr);
  // The curve turns the track from +X (the builder faces +X) to -Z; 2 to the right is then -X.
  const glm::vec3 end = t.worldPosition(3, 1.0f);
  EXPECT_NEAR(glm::distance(gate.transform().position(), end + glm::vec3(-2, 1, 0)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::dot(gate.transform().forward(), glm::vec3(0, 0, -1)), 1.0f, 1e-4f);
}

TEST_F(TrackWorld, ASegmentWithAnUnknownKeyOrKindIsALoadErrorNamingIt) {
  const char* bad[] = {R"({"kind": "spiral"})", R"({"kind": "straight", "lenght": 3})", R"({"length": 3})"};
  for (const char* segment : bad) {
    const std::string doc = std::string(R"({"scene": "T", "objects": [{"name": "Track", "components": [
        {"type": "TrackBuilder", "fields": {"segments": [)") +
                            segment + "]}}]}]}";
    try {
      world.loader().buildSceneFromJson(nlohmann::json::parse(doc), "T", "T.json", -1);
      ADD_FAILURE() << "accepted " << segment;
    } catch (const LoadError& e) {
      EXPECT_NE(std::string(e.what()).find("segments"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("Track"), std::string::npos) << e.what();
    }
  }
}

// Road markings follow the track: on the deck's top faces the second texture coordinate is the
// distance along the track, so it grows steadily through a curve instead of running across it.
namespace {

MeshRenderer* childRenderer(TrackBuilder& t, const std::string& name) {
  for (auto& c : t.gameObject().children())
    if (c->name() == name) return c->getComponent<MeshRenderer>();
  return nullptr;
}

}  // namespace

TEST_F(TrackWorld, TheSkinIsMadeOnlyForDrawnFramesAndLeavesTheCollidersAlone) {
  TrackBuilder& t = build(sampleTrack());
  world.frame(1.0 / 60.0);
  // A headless run: boxes with colliders, nothing of the skin.
  EXPECT_FALSE(t.skinned());
  EXPECT_EQ(childRenderer(t, "Road"), nullptr);
  const float before = dropTo(t.worldPosition(3, 0.5f));
  ASSERT_GT(before, -0.5f);
  ASSERT_NE(world.service<DressingList>(), nullptr);
  world.service<DressingList>()->dressAll();
  world.service<DressingList>()->dressAll();  // once is enough: the second call builds nothing more
  EXPECT_TRUE(t.skinned());
  EXPECT_EQ(t.dressings(), 2);
  for (const char* part : {"Road", "DeckEdges", "Kerbs", "Pillars"}) {
    MeshRenderer* r = childRenderer(t, part);
    ASSERT_NE(r, nullptr) << part;
    EXPECT_GT(r->vertices.size(), 30u) << part;
    EXPECT_EQ(r->normals.size(), r->vertices.size()) << part;
    EXPECT_GT(r->boundingRadius, 50.0f) << part;
  }
  size_t roads = 0;
  for (auto& c : t.gameObject().children()) roads += c->name() == "Road";
  EXPECT_EQ(roads, 1u);
  EXPECT_FALSE(childRenderer(t, "Deck")->enabled()) << "the box deck is still drawn under the road";
  EXPECT_FLOAT_EQ(dropTo(t.worldPosition(3, 0.5f)), before) << "the skin changed how the deck drives";
}

TEST_F(TrackWorld, RoadMarkingsRunAlongTheRoadThroughBendsAndOverRamps) {
  // Texture coordinates: across the road 0 … 1 from edge to edge, along it the distance
  // driven, so lane lines follow the centre line and never cross the road.
  TrackBuilder& t = build({segment(K::Straight, 20), segment(K::Curve, 0, 0, 90, 30), segment(K::Ramp, 20, 5),
                           segment(K::Curve, 0, 0, -60, 40)});
  world.frame(1.0 / 60.0);
  world.service<DressingList>()->dressAll();
  MeshRenderer* road = childRenderer(t, "Road");
  ASSERT_NE(road, nullptr);
  ASSERT_EQ(road->uvs.size(), road->vertices.size());
  const glm::mat4 toTrack = glm::inverse(t.transform().localToWorld());
  float lastV = -1.0f;
  for (size_t i = 0; i < road->vertices.size(); ++i) {
    const glm::vec2 uv = road->uvs[i];
    ASSERT_TRUE(uv.x == 0.0f || uv.x == 1.0f) << "vertex " << i;
    // The point's own distance from the centre line matches its place across the road.
    const glm::vec3 p = road->vertices[i];
    float best = 1e9f;
    for (int s = 0; s < 4; ++s)
      for (int k = 0; k <= 40; ++k) {
        const glm::vec3 c = glm::vec3(toTrack * glm::vec4(t.worldPosition(s, k / 40.0f), 1.0f));
        best = std::min(best, glm::distance(p, c));
      }
    EXPECT_NEAR(best, t.width * 0.5f, 0.6f) << "vertex " << i << " is not on the road's edge";
    if (i % 6 == 0) {
      EXPECT_GE(uv.y, lastV - 1e-4f) << "the coordinate along the road runs back at vertex " << i;
      lastV = uv.y;
    }
  }
  const float length = 20.0f + 30.0f * 3.14159f / 2.0f + std::hypot(20.0f, 5.0f) + 40.0f * 3.14159f / 3.0f;
  EXPECT_NEAR(lastV * 12.0f, length, 2.5f) << "the markings are not laid over the whole length";
}
