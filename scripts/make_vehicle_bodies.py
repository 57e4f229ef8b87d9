#!/usr/bin/env python3
"""Writes the body shape of every garage car and opponent into its template.

Each car's look is a side profile and a few numbers (a `VehicleBody` component): the lower body
as stations from the tail to the nose, (z, bottom, top, share of the width); the glass house the
same way; wheel arches, lamps, bumpers, a load bed and stripes. The engine lofts them into smooth
meshes at load. The old box parts that the body replaces are removed; details that sit on the body
(wings, scoops, racks, stacks, chrome bumpers) stay. The wheels become a tyre with a spoked rim.

Run from the repository root: python3 scripts/make_vehicle_bodies.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "templates")

# Parts of the old box bodies that the lofted body replaces.
REPLACED = {"Body", "Nose", "Tail", "Cabin", "Windshield", "RearWindow", "Roof", "Windows", "Cab", "Canopy",
            "Chassis", "Engine", "HeadlightL", "HeadlightR", "TaillightL", "TaillightR", "StripeL", "StripeR",
            "Deflector", "VehicleBody"}


def arches(z, y, r):
    return [[z, y, r], [-z, y, r]]


SHAPES = {
    # The comet: a smooth fastback coupe.
    0: dict(width=1.8, round=0.16, tumblehome=0.2,
            body=[[-2.1, 0.42, 0.80, 0.88], [-1.95, 0.36, 0.90, 0.97], [-1.4, 0.34, 0.93, 1.0],
                  [0.7, 0.34, 0.90, 1.0], [1.75, 0.34, 0.78, 0.97], [2.1, 0.38, 0.64, 0.88]],
            cabin=[[-1.85, 0.88, 0.88, 0.84], [-0.9, 0.88, 1.33, 0.86], [-0.2, 0.88, 1.36, 0.86],
                   [0.15, 0.88, 1.34, 0.86], [1.05, 0.88, 0.88, 0.88]],
            arches=arches(1.3, 0.36, 0.43), headlights=[0.58, 0.55, 0.17, 0.055], taillights=[0.6, 0.7, 0.2, 0.05]),
    # A small hatchback: short nose, tall glass house, a near upright tail.
    1: dict(width=1.7, round=0.15, tumblehome=0.16,
            body=[[-1.9, 0.38, 0.95, 0.94], [-1.8, 0.35, 0.97, 1.0], [0.8, 0.35, 0.95, 1.0],
                  [1.6, 0.35, 0.85, 0.98], [1.9, 0.38, 0.72, 0.9]],
            cabin=[[-1.78, 0.93, 0.93, 0.9], [-1.62, 0.93, 1.5, 0.9], [-0.35, 0.93, 1.52, 0.9],
                   [0.45, 0.93, 1.5, 0.9], [1.3, 0.93, 0.93, 0.92]],
            arches=arches(1.2, 0.34, 0.41), headlights=[0.55, 0.63, 0.17, 0.06], taillights=[0.62, 0.8, 0.12, 0.1]),
    # A pickup: a cab up front and the load bed behind it.
    2: dict(width=1.9, round=0.12, tumblehome=0.1,
            body=[[-2.4, 0.42, 1.0, 0.98], [-2.3, 0.4, 1.01, 1.0], [1.3, 0.4, 1.02, 1.0],
                  [2.2, 0.4, 0.98, 0.98], [2.4, 0.45, 0.9, 0.92]],
            cabin=[[-0.36, 0.99, 1.68, 0.93], [0.35, 0.99, 1.7, 0.93], [0.7, 0.99, 1.68, 0.93], [1.35, 0.99, 0.99, 0.95]],
            arches=arches(1.5, 0.4, 0.48), headlights=[0.68, 0.8, 0.2, 0.07], taillights=[0.8, 0.85, 0.1, 0.12],
            bed=[-2.25, -0.4], bumpers=False),
    # A classic sedan: long hood, three boxes, upright glass.
    3: dict(width=1.85, round=0.1, tumblehome=0.14,
            body=[[-2.3, 0.4, 0.93, 0.97], [-2.2, 0.38, 0.98, 1.0], [1.0, 0.38, 0.98, 1.0],
                  [2.15, 0.38, 0.93, 1.0], [2.3, 0.42, 0.85, 0.97]],
            cabin=[[-1.55, 0.96, 0.96, 0.86], [-1.05, 0.96, 1.5, 0.87], [-0.3, 0.96, 1.52, 0.87],
                   [0.55, 0.96, 1.5, 0.87], [1.05, 0.96, 0.96, 0.9]],
            arches=arches(1.4, 0.37, 0.44), headlights=[0.64, 0.75, 0.18, 0.06], taillights=[0.64, 0.8, 0.2, 0.06],
            bumpers=False, grille=False),
    # The missile: a low winged racer with a bubble canopy.
    4: dict(width=1.9, round=0.18, tumblehome=0.3,
            body=[[-2.1, 0.38, 0.72, 0.9], [-1.8, 0.32, 0.78, 0.98], [-0.3, 0.3, 0.8, 1.0],
                  [1.0, 0.3, 0.7, 0.95], [1.9, 0.3, 0.55, 0.85], [2.25, 0.32, 0.45, 0.7]],
            cabin=[[-1.3, 0.76, 0.76, 0.6], [-0.75, 0.76, 1.08, 0.62], [0.0, 0.76, 1.1, 0.62], [0.7, 0.7, 0.7, 0.64]],
            arches=arches(1.4, 0.35, 0.42), headlights=[0.55, 0.4, 0.18, 0.04], taillights=[0.6, 0.6, 0.22, 0.05],
            grille=False),
    # The hound: a muscle car with a long hood and racing stripes.
    5: dict(width=1.9, round=0.1, tumblehome=0.18,
            body=[[-2.35, 0.42, 0.93, 0.97], [-2.25, 0.39, 0.99, 1.0], [0.4, 0.39, 0.99, 1.0],
                  [2.2, 0.39, 0.96, 1.0], [2.35, 0.43, 0.86, 0.96]],
            cabin=[[-1.75, 0.97, 0.97, 0.84], [-1.2, 0.97, 1.45, 0.84], [-0.1, 0.97, 1.47, 0.85], [0.75, 0.97, 0.97, 0.87]],
            arches=arches(1.45, 0.38, 0.46), headlights=[0.66, 0.78, 0.17, 0.06], taillights=[0.62, 0.85, 0.26, 0.05],
            stripes=[0.3, 0.1], stripeColor=[0.95, 0.95, 0.95]),
    # The blaze: a mid-engined wedge with a cab-forward canopy.
    6: dict(width=2.0, round=0.16, tumblehome=0.28,
            body=[[-2.2, 0.4, 0.86, 0.92], [-2.0, 0.32, 0.9, 0.98], [-0.8, 0.3, 0.88, 1.0],
                  [0.9, 0.3, 0.74, 1.0], [1.9, 0.3, 0.56, 0.94], [2.25, 0.32, 0.46, 0.82]],
            cabin=[[-1.75, 0.84, 0.84, 0.66], [-0.75, 0.84, 1.18, 0.72], [-0.15, 0.84, 1.2, 0.74], [0.95, 0.72, 0.72, 0.78]],
            arches=arches(1.35, 0.36, 0.43), headlights=[0.62, 0.42, 0.2, 0.04], taillights=[0.6, 0.74, 0.28, 0.05],
            grille=False),
    # The bandit: a boxy off-road SUV.
    7: dict(width=2.0, round=0.1, tumblehome=0.06,
            body=[[-2.3, 0.5, 1.13, 1.0], [1.9, 0.46, 1.15, 1.0], [2.3, 0.5, 1.05, 0.97]],
            cabin=[[-2.02, 1.12, 1.9, 0.95], [-0.4, 1.12, 1.92, 0.95], [0.6, 1.12, 1.92, 0.95], [1.35, 1.12, 1.12, 0.96]],
            arches=arches(1.4, 0.44, 0.52), headlights=[0.7, 0.9, 0.18, 0.07], taillights=[0.85, 1.3, 0.08, 0.14],
            bumpers=False),
    # The semi: a truck tractor with a tall cab and a long chassis behind it.
    8: dict(width=2.3, round=0.1, tumblehome=0.04,
            body=[[-2.8, 0.55, 1.1, 0.92], [0.1, 0.5, 1.12, 0.95], [2.4, 0.5, 1.2, 1.0], [2.8, 0.55, 1.15, 1.0]],
            cabin=[[0.15, 1.12, 2.96, 1.0], [1.2, 1.12, 2.98, 1.0], [2.1, 1.12, 2.9, 1.0], [2.8, 1.12, 2.6, 1.0],
                   [2.85, 1.12, 1.12, 1.0]],
            arches=arches(1.9, 0.5, 0.58), headlights=[0.9, 0.9, 0.2, 0.08], taillights=[0.9, 0.85, 0.14, 0.08],
            bumpers=False, grille=True),
    # The tiger: a rally hatch with a roof scoop and a spoiler.
    9: dict(width=1.8, round=0.14, tumblehome=0.18,
            body=[[-2.05, 0.4, 0.92, 0.95], [-1.95, 0.37, 0.95, 1.0], [0.6, 0.37, 0.95, 1.0],
                  [1.8, 0.37, 0.85, 0.98], [2.05, 0.4, 0.72, 0.9]],
            cabin=[[-1.75, 0.93, 0.93, 0.86], [-1.35, 0.93, 1.47, 0.87], [-0.35, 0.93, 1.49, 0.87],
                   [0.6, 0.93, 1.47, 0.87], [1.3, 0.93, 0.93, 0.9]],
            arches=arches(1.275, 0.36, 0.44), headlights=[0.6, 0.66, 0.17, 0.06], taillights=[0.6, 0.8, 0.2, 0.06],
            stripes=[0.36, 0.075], stripeColor=[0.05, 0.05, 0.05]),
    # The bison: a monster truck body high on its frame.
    10: dict(width=2.34, round=0.14, tumblehome=0.1,
             body=[[-2.4, 0.95, 1.55, 0.96], [-2.25, 0.9, 1.6, 1.0], [1.2, 0.9, 1.6, 1.0],
                   [2.2, 0.9, 1.5, 1.0], [2.4, 0.95, 1.38, 0.95]],
             cabin=[[-1.55, 1.58, 2.38, 0.9], [-0.4, 1.58, 2.4, 0.9], [0.4, 1.58, 2.38, 0.9], [1.0, 1.58, 1.58, 0.92]],
             arches=arches(1.55, 0.75, 0.82), headlights=[0.85, 1.3, 0.2, 0.07], taillights=[0.9, 1.35, 0.2, 0.07]),
}

# Opponents wear the same shapes as the cars they were drawn from.
OPPONENT_SHAPE = {0: 0, 1: 4, 2: 5, 3: 6, 4: 9, 5: 7, 6: 1, 7: 3}

WHEEL_MODELS = ("WheelModelFL", "WheelModelFR", "WheelModelRL", "WheelModelRR")


def body_component(prefix, shape):
    fields = {"paint": prefix + "Body", "glass": prefix + "Window"}
    fields.update(shape)
    return {"type": "VehicleBody", "fields": fields}


def rework_wheel(wheel):
    for c in wheel.get("components", []):
        if c["type"] == "MeshRenderer":
            c["fields"]["mesh"] = "tyre"
            c["fields"]["color"] = [0.07, 0.07, 0.075]
    for rim in wheel.get("children", []):
        if rim["name"] != "Rim":
            continue
        rim["position"] = [0, 0, 0]
        rim["scale"] = [0.66, 1.0, 0.66]
        for c in rim.get("components", []):
            if c["type"] == "MeshRenderer":
                c["fields"]["mesh"] = "rim"
                c["fields"]["color"] = c["fields"].get("color", [0.75, 0.75, 0.78])


def compact(value, indent=0, width=118):
    """JSON with one space of indent a level, short objects and lists kept on one line."""
    flat = json.dumps(value, separators=(", ", ": "))
    pad = " " * indent
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    inner = " " * (indent + 1)
    if isinstance(value, dict):
        items = ['%s%s: %s' % (inner, json.dumps(k), compact(v, indent + 1, width)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    items = [inner + compact(v, indent + 1, width) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + pad + "]"


def rework(path, prefix, shape):
    with open(path) as f:
        doc = json.load(f)
    obj = doc["object"]
    obj["children"] = [c for c in obj.get("children", []) if c["name"] not in REPLACED]
    body = {"name": "VehicleBody", "components": [body_component(prefix, shape)]}
    obj["children"].insert(0, body)
    for child in obj["children"]:
        if child["name"] in WHEEL_MODELS:
            rework_wheel(child)
    with open(path, "w") as f:
        f.write(compact(doc) + "\n")


def mesh(name, shape, position, scale, rotation=None, color=None, material=None, children=None):
    fields = {"mesh": shape}
    if material:
        fields["material"] = material
    else:
        fields["color"] = color
    o = {"name": name, "position": position, "scale": scale}
    if rotation:
        o["rotation"] = rotation
    o["components"] = [{"type": "MeshRenderer", "fields": fields}]
    if children:
        o["children"] = children
    return o


def color_of(obj, name, fallback):
    for c in obj.get("children", []):
        if c["name"] == name:
            for comp in c.get("components", []):
                if comp["type"] == "MeshRenderer" and "color" in comp["fields"]:
                    return comp["fields"]["color"]
    return fallback


# A rider as a simple figure of rounded limbs, in the rider's own space (the seat below, the bars ahead).
def rider_parts(jacket, helmet):
    dark = [0.1, 0.1, 0.12]
    parts = [mesh("Torso", "capsule", [0, 0.4, 0.075], [0.8, 0.75, 0.56], [22.6, 0, 0], jacket),
             mesh("Helmet", "sphere", [0, 0.86, 0.26], [0.3, 0.3, 0.3], None, helmet),
             mesh("Visor", "box", [0, 0.87, 0.395], [0.2, 0.08, 0.04], [-10, 0, 0], [0.05, 0.06, 0.08])]
    for side, x in (("L", -1), ("R", 1)):
        parts += [mesh("Arm" + side, "capsule", [0.23 * x, 0.45, 0.5], [0.22, 0.76, 0.22], [127, 0, 0], jacket),
                  mesh("Thigh" + side, "capsule", [0.17 * x, 0.085, 0.2], [0.3, 0.55, 0.3], [98, 0, 0], dark),
                  mesh("Shin" + side, "capsule", [0.2 * x, -0.175, 0.35], [0.25, 0.5, 0.25], [-156.7, 0, 0], dark),
                  mesh("Boot" + side, "box", [0.2 * x, -0.42, 0.31], [0.1, 0.1, 0.24], None, [0.05, 0.05, 0.05])]
    return parts


BIKE_REPLACED = {"Tank", "Seat", "Fork", "Swingarm"}


def rework_bike(path, prefix):
    with open(path) as f:
        doc = json.load(f)
    obj = doc["object"]
    rider = next(c for c in obj["children"] if c["name"] == "Rider")
    jacket = color_of(rider, "Torso", [0.1, 0.2, 0.7])
    helmet = color_of(rider, "Helmet", [0.9, 0.9, 0.9])
    rider["children"] = rider_parts(jacket, helmet)
    obj["children"] = [c for c in obj["children"] if c["name"] not in BIKE_REPLACED]
    chrome, dark = [0.8, 0.8, 0.84], [0.12, 0.12, 0.13]
    obj["children"][0:0] = [
        mesh("Tank", "sphere", [0, 0.8, 0.1], [0.34, 0.32, 0.85], None, material=prefix + "Body"),
        mesh("Seat", "capsule", [0, 0.7, -0.45], [0.56, 0.75, 0.4], [90, 0, 0], [0.08, 0.08, 0.09]),
        mesh("Swingarm", "box", [0, 0.39, -0.46], [0.08, 0.08, 0.55], [-13, 0, 0], dark),
        {"name": "Fork", "children": [
            mesh("ForkL", "cylinder", [-0.09, 0.64, 0.66], [0.05, 0.63, 0.05], [-11.4, 0, 0], chrome),
            mesh("ForkR", "cylinder", [0.09, 0.64, 0.66], [0.05, 0.63, 0.05], [-11.4, 0, 0], chrome)]}]
    for child in obj["children"]:
        if child["name"].startswith("WheelModel"):
            rework_wheel(child)
    with open(path, "w") as f:
        f.write(compact(doc) + "\n")


def main():
    for v, shape in SHAPES.items():
        rework(os.path.join(ROOT, "vehicles", "Vehicle%d.json" % v), "Vehicle%d" % v, shape)
    for o, v in OPPONENT_SHAPE.items():
        rework(os.path.join(ROOT, "opponents", "Opponent%d.json" % o), "Opponent%d" % o, SHAPES[v])
    for b in range(4):
        rework_bike(os.path.join(ROOT, "bikes", "Bike%d.json" % b), "Bike%d" % b)


if __name__ == "__main__":
    main()
