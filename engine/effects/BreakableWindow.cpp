// Breaking a pane: hide it and scatter loose box pieces over its area.
#include "engine/effects/BreakableWindow.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

// Swaps a pane for a rows by columns grid of physics boxes, once. Each piece takes its size, pose
// and look from the pane, gets a push along the pane's forward axis and may be given a timed
// destroy. The pane's object stays, hidden and without collision, and a grid without cells leaves
// it unbroken. Weak references let pieces() list the survivors.
void BreakableWindow::breakPane() {
  if (broken_ || rows <= 0 || columns <= 0) return;
  broken_ = true;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) spawnPiece(r, c);
  hidePane();
}

void BreakableWindow::hidePane() {
  for (auto* m : gameObject().getComponents<MeshRenderer>()) m->setEnabled(false);
  for (auto* c : gameObject().getComponents<Collider>()) c->setEnabled(false);
  if (auto* body = gameObject().getComponent<RigidBody>()) body->setKinematic(true);
}

void BreakableWindow::spawnPiece(int row, int column) {
  const Transform& pane = transform();
  const glm::vec3 size = pane.lossyScale();
  // Pieces are roots, so the pane's world scale divided by the grid can serve as their local
  // scale.
  const glm::vec3 cell(size.x / static_cast<float>(columns), size.y / static_cast<float>(rows), size.z);
  // Cell centres in the pane's unit-box space, -0.5 … 0.5 on x and y.
  const glm::vec3 local((static_cast<float>(column) + 0.5f) / static_cast<float>(columns) - 0.5f,
                        (static_cast<float>(row) + 0.5f) / static_cast<float>(rows) - 0.5f, 0.0f);
  // With 4 columns, row 1, column 2 is piece 6 and its centre lies at x = 2.5 / 4 - 0.5 = 0.125.
  GameObject& piece = world().createObject(gameObject().name() + "_Piece" + std::to_string(row * columns + column),
                                           gameObject().scene());
  piece.setLayer(gameObject().layer());
  piece.transform().setPositionAndRotation(pane.transformPoint(local), pane.rotation());
  piece.transform().setLocalScale(cell * 0.95f);
  auto& mesh = piece.addComponent<MeshRenderer>();
  if (auto* own = gameObject().getComponent<MeshRenderer>()) {
    mesh.material = own->material;
    mesh.color = own->color;
  }
  piece.addComponent<BoxCollider>();
  auto& body = piece.addComponent<RigidBody>();
  body.setMass(pieceMass);
  const float jitter = world().random().range(-0.5f, 0.5f);
  // One random draw serves both axes, keeping the upward part between 0 and 1.
  body.setVelocity(pane.forward() * burstSpeed + pane.right() * jitter + pane.up() * (0.5f + jitter));
  // A lifetime of 0 or less leaves the piece in the scene.
  if (pieceLifetime > 0.0f) world().destroy(&piece, pieceLifetime);
  pieces_.push_back(piece.ref());
}

std::vector<GameObject*> BreakableWindow::pieces() const {
  std::vector<GameObject*> out;
  for (auto& p : pieces_)
    if (GameObject* o = p.get()) out.push_back(o);
  return out;
}

}  // namespace engine
