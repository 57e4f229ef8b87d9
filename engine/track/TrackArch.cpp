// Building the arches: boxes in metres under a child that undoes its object's scale.
#include "engine/track/TrackArch.h"

#include <algorithm>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/track/TrackSkin.h"

namespace engine {

namespace {

// An upright box from its centre and half sizes; texture coordinates in repeats of `tile` metres.
void box(SkinSurface& s, const glm::vec3& c, const glm::vec3& h, float tile = 2.0f) {
  // Each axis in turn gives two opposite faces, with the next two axes spanning them. For the
  // negative faces this corner order winds the other way round; quad() corrects that from the
  // outward direction n, so no case is needed here.
  const glm::vec3 axes[3] = {{h.x, 0, 0}, {0, h.y, 0}, {0, 0, h.z}};
  for (int i = 0; i < 3; ++i)
    for (float sign : {-1.0f, 1.0f}) {
      const glm::vec3 n = axes[i] * sign, u = axes[(i + 1) % 3], v = axes[(i + 2) % 3];
      // The half sizes are doubled to full side lengths before dividing by `tile`. A front 15.8 m
      // wide and 1.8 m high with a tile of 3.6 m gets about 4.39 by 0.5 repeats.
      const glm::vec2 su(glm::length(u) * 2.0f / tile, glm::length(v) * 2.0f / tile);
      s.quad(c + n - u - v, c + n + u - v, c + n + u + v, c + n - u + v, n, {0, 0}, {su.x, 0}, {su.x, su.y}, {0, su.y});
    }
}

// Sets the texture up only while the library has no material of this name, so one that a scene
// defines itself keeps its look. The name is returned even without a library.
std::string materialWith(World& world, const char* name, const char* texture, const glm::vec2& scale) {
  if (MaterialLibrary* lib = world.service<MaterialLibrary>(); lib && !lib->has(name)) {
    auto m = lib->get(name);
    m->texture = texture;
    m->textureScale = scale;
  }
  return name;
}

}  // namespace

// Builds the arch on the first call, then throws the confetti once a trigger has recorded a time,
// and moves it on every call after that. The trigger only notes the time, so confetti objects are
// made nowhere but here.
void TrackArch::dress() {
  if (!built_) build();
  if (burstAt_ >= 0.0 && !thrown_) throwConfetti();
  // A long frame counts as at most 0.1 s, so the confetti does not leap after a stall.
  const float dt = static_cast<float>(std::min(world().time().deltaTime, 0.1));
  for (size_t k = 0; k < confetti_.size(); ++k)
    if (confetti_[k] && confettiMeshes_[k] && confettiRoot_.get()) {
      confetti_[k]->advance(dt);
      confetti_[k]->writeInto(*confettiMeshes_[k]);
    }
}

// The first player contact sets burstAt_ and later ones return early, so an arch bursts once. The
// body is preferred to the collider's own object, as the "Player" tag is looked for on the vehicle
// as a whole.
void TrackArch::onTriggerEnter(const Collision& c) {
  if (style != "finish" || burstAt_ >= 0.0) return;
  const GameObject* who = c.otherBody ? c.otherBody : c.other;
  if (who && who->tag() == "Player") burstAt_ = world().time().time;
}

// Sums the living particles of the batches; 0 before the burst, while the batches are still null.
size_t TrackArch::confetti() const {
  size_t n = 0;
  for (const auto& b : confetti_) n += b ? b->alive() : 0;
  return n;
}

void TrackArch::throwConfetti() {
  thrown_ = true;
  static const glm::vec4 kColours[4] = {
      {1.0f, 0.2f, 0.3f, 1.0f}, {1.0f, 0.85f, 0.1f, 1.0f}, {0.2f, 0.6f, 1.0f, 1.0f}, {0.3f, 0.9f, 0.4f, 1.0f}};
  auto root = std::make_unique<GameObject>(world(), gameObject().name() + " Confetti");
  // The root gets no parent but the arch's scene, so the arch's scale does not act on the
  // particles, which are emitted at world positions.
  GameObject& r = world().adopt(std::move(root), nullptr, gameObject().scene());
  confettiRoot_ = Ref<GameObject>(&r, r.lifeToken());
  // A xorshift step on seed_, which must never be 0 or it would stay 0. The upper 24 bits divided
  // by 2^24 give a fraction from 0 to just below 1: 8388608 becomes 0.5, so random(-4, 4) returns
  // 0.
  auto random = [this](float lo, float hi) {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return lo + (hi - lo) * static_cast<float>(seed_ >> 8) / 16777216.0f;
  };
  const glm::vec3 top = transform().transformPoint(glm::vec3(0.0f, base + height, 0.0f));
  // One batch and one mesh for each colour, as a mesh has a single colour; kColours needs as many
  // entries as confetti_.
  for (size_t k = 0; k < confetti_.size(); ++k) {
    confetti_[k] = std::make_unique<ParticleBatch>(70, 3.0f, 1.2f);
    for (int i = 0; i < 70; ++i)
      confetti_[k]->emit({top + transform().right() * random(-width * 0.5f, width * 0.5f),
                          glm::vec3(random(-4.0f, 4.0f), random(2.0f, 8.0f), random(-4.0f, 4.0f)), random(2.5f, 4.0f),
                          0.22f, 0.22f});
    auto obj = std::make_unique<GameObject>(world(), "Confetti");
    auto& mesh = obj->addComponent<MeshRenderer>();
    mesh.shape = MeshShape::Custom;
    mesh.color = kColours[k];
    mesh.castShadows = false;
    confettiMeshes_[k] = &mesh;
    world().adopt(std::move(obj), &r);
  }
}

void TrackArch::build() {
  built_ = true;
  auto child = std::make_unique<GameObject>(world(), "Arch");
  child->setLayer(gameObject().layer());
  GameObject& arch = world().adopt(std::move(child), &gameObject());
  const glm::vec3 s = gameObject().transform().lossyScale();
  // Cancels the object's world scale: (4, 2, 0.5) gives the child (0.25, 0.5, 2). An axis scaled
  // to almost nothing keeps 1 instead of dividing by zero.
  auto inverse = [](float v) { return std::abs(v) > 1e-4f ? 1.0f / v : 1.0f; };
  arch.transform().setLocalScale({inverse(s.x), inverse(s.y), inverse(s.z)});

  const bool gate = style == "gate";
  glm::vec4 postColor = gate ? color : glm::vec4(0.85f, 0.86f, 0.88f, 1.0f);
  if (auto* bar = gameObject().getComponent<MeshRenderer>(); gate && bar)  // a gate's posts match its bar
    postColor = bar->sharedMaterial() ? bar->sharedMaterial()->color : bar->color;
  const float post = gate ? 0.45f : 0.9f, top = base + height;
  // Half a post is added so that `width` stays free between the inner faces: 14 m with 0.9 m posts
  // puts the centres at 7.45 and the inner faces at 7.
  const float x = width * 0.5f + post * 0.5f;
  SkinSurface posts, banner, lamps;
  for (float side : {-1.0f, 1.0f}) {
    // `base` is a local height and the posts rise from it, so a negative value puts their feet
    // below the object's origin.
    box(posts, {side * x, base + height * 0.5f, 0.0f}, {post * 0.5f, height * 0.5f, post * 0.5f});
    box(posts, {side * x, base + 0.15f, 0.0f}, {post * 0.8f, 0.15f, post * 0.8f});  // a foot on the deck
  }
  if (style == "finish") {
    box(banner, {0.0f, top - 0.9f, 0.0f}, {x + post * 0.5f, 0.9f, post * 0.45f}, 3.6f);
  } else if (style == "start") {
    box(banner, {0.0f, top - 0.7f, 0.0f}, {x + post * 0.5f, 0.7f, post * 0.45f});
    for (int k = -2; k <= 2; ++k)
      box(lamps, {static_cast<float>(k) * 1.1f, top - 0.7f, -post * 0.5f}, {0.3f, 0.3f, 0.08f});
  }
  // A gate leaves banner and lamps empty; adoptPart() makes no object for an empty part, so the
  // calls below need no check for the style.
  addPart(arch, "ArchPosts", posts, "", postColor);
  if (style == "finish")
    addPart(arch, "ArchBanner", banner, materialWith(world(), "ArchChecker", "checker", glm::vec2(1.0f)),
            glm::vec4(1.0f));
  else
    addPart(arch, "ArchBanner", banner, "", color);
  addPart(arch, "ArchLamps", lamps, "", glm::vec4(0.95f, 0.1f, 0.08f, 1.0f));
}

void TrackArch::addPart(GameObject& arch, const char* name, SkinSurface& part, const std::string& material,
                        const glm::vec4& colour) {
  // The new object hangs under `arch`, whose scale undoes the owner's, while layer and world come
  // from the owner. The part's arrays are moved out, so it is used up afterwards.
  TrackSkin::adoptPart(gameObject(), &arch, name, part, material, colour);
}

}  // namespace engine
