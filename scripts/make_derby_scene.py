#!/usr/bin/env python3
"""Writes content/scenes/DerbyMode.json (the derby scene and its six arenas) and the derby templates.

Each arena is a few lines in ARENAS below: its floor, walls, ramps, hazards, opponents and timer.
Everything on it (start poses, the opponents' routes, the pickup places, the out-of-arena volumes)
is laid out from those lines, so an arena is changed here and the files written again:

    python3 scripts/make_derby_scene.py

The arenas lie side by side along +X, ARENA_SPACING apart, each inactive until the controller picks
the level's one. Entry 0 of the level list is empty: the menu numbers derby levels from 1.
"""

import math
import os

from scene_parts import call, click_sound, comp, obj, rect, write_json

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
ARENA_SPACING = 400.0
DECK = 0.0          # floor height of the walled arenas
PLATFORM = 30.0     # floor height of the arenas without walls
WALL_HEIGHT = 1.8

# --- Arenas -----------------------------------------------------------------------------------
# size (width, length), walls (True: a walled bowl; False: a raised deck whose edge is the way
# out), ramps [(x, z, heading)], boxes [(x, z)], destructors [(x, z)], barriers [(x, z, length,
# heading)], cars (the number of opponents), timer, speed (the opponents' top speed, km/h), the
# floor material and the pickup delay.
ARENAS = [
    {"name": "Dust Bowl", "size": (56, 56), "walls": True, "ramps": [], "boxes": [(-14, 10), (14, 10)],
     "destructors": [], "barriers": [], "cars": 2, "timer": 100, "speed": 20, "floor": "DerbySand",
     "pickupDelay": 2},
    {"name": "Crate Yard", "size": (64, 60), "walls": True, "ramps": [(0, 6, 0)],
     "boxes": [(-18, -8), (18, -8), (-18, 16), (18, 16)], "destructors": [], "barriers": [],
     "cars": 3, "timer": 110, "speed": 20, "floor": "DerbyConcrete", "pickupDelay": 2},
    {"name": "Twin Ramps", "size": (72, 64), "walls": True, "ramps": [(-16, 4, 0), (16, 4, 180)],
     "boxes": [(0, 18)], "destructors": [(0, -6)], "barriers": [(-26, 14, 10, 0), (26, 14, 10, 0)],
     "cars": 3, "timer": 120, "speed": 20, "floor": "DerbyAsphalt", "pickupDelay": 2},
    {"name": "Saw Mill", "size": (72, 72), "walls": True, "ramps": [(0, 14, 90)],
     "boxes": [(-24, 24), (24, 24)], "destructors": [(-14, -8), (14, -8), (0, 26)],
     "barriers": [(8, -19, 14, 90)], "cars": 4, "timer": 130, "speed": 20, "floor": "DerbyWood",
     "pickupDelay": 2},
    {"name": "The Mesa", "size": (64, 64), "walls": False, "ramps": [(0, 8, 0)], "boxes": [(-20, 18), (20, 18)],
     "destructors": [(0, -10)], "barriers": [], "cars": 5, "timer": 140, "speed": 20,
     "floor": "DerbyMesa", "pickupDelay": 2},
    {"name": "Scrap Heap", "size": (84, 80), "walls": True, "ramps": [(-20, 10, 0), (20, 10, 180), (0, -14, 90)],
     "boxes": [(-30, -26), (30, -26), (-30, 28), (30, 28)], "destructors": [(-12, 24), (12, 24), (0, 4)],
     "barriers": [(-34, 0, 12, 0), (34, 0, 12, 0)], "cars": 6, "timer": 160, "speed": 20,
     "floor": "DerbySteel", "pickupDelay": 2},
]

MATERIALS = [
    {"name": "DerbySky", "color": [0.32, 0.55, 0.9, 1], "horizonColor": [0.98, 0.86, 0.7, 1]},
    {"name": "DerbySand", "color": [0.86, 0.72, 0.48, 1], "texture": "sand"},
    {"name": "DerbyConcrete", "color": [0.68, 0.68, 0.66, 1], "texture": "tile"},
    {"name": "DerbyAsphalt", "color": [0.3, 0.31, 0.34, 1], "texture": "asphalt"},
    {"name": "DerbyWood", "color": [0.62, 0.45, 0.28, 1], "texture": "wood"},
    {"name": "DerbyMesa", "color": [0.78, 0.45, 0.3, 1], "texture": "sand"},
    {"name": "DerbySteel", "color": [0.5, 0.53, 0.58, 1], "texture": "steel"},
    {"name": "DerbyWall", "color": [0.95, 0.78, 0.1, 1], "texture": "hazard"},
    {"name": "DerbyRamp", "color": [0.2, 0.55, 0.95, 1], "texture": "stripe"},
    {"name": "DerbyBarrier", "color": [0.92, 0.2, 0.16, 1], "texture": "stripe"},
    {"name": "Crate", "color": [0.72, 0.5, 0.28, 1], "texture": "wood"},
    {"name": "Crusher", "color": [0.25, 0.25, 0.28, 1], "texture": "metal"},
    {"name": "GroundDesert", "color": [0.84, 0.7, 0.45, 1], "texture": "sand"},
    {"name": "GroundMeadow", "color": [0.34, 0.56, 0.26, 1], "texture": "grass"},
    {"name": "GroundDusk", "color": [0.55, 0.4, 0.36, 1], "texture": "sand"},
]

PLAYER_VEHICLES = 11
OPPONENTS = 8
DARK = [0.05, 0.07, 0.12, 0.92]


def rnd(v):
    return [round(x, 3) for x in v]


# --- Templates ----------------------------------------------------------------------------------

def puffs(name, active, colours, period, rise, grow, size, spread, once=False, at=(0, 1.1, 1.2)):
    children = [obj("Puff%d" % k, components=[comp("MeshRenderer", mesh="sphere", color=c, castShadows=False)])
                for k, c in enumerate(colours)]
    return obj(name, active=active, position=list(at),
               components=[comp("SmokePuffs", period=period, rise=rise, grow=grow, startSize=size, spread=spread,
                                once=once)],
               children=children)


def effects():
    grey = [[0.55, 0.55, 0.58, 0.75], [0.45, 0.45, 0.48, 0.7], [0.6, 0.6, 0.62, 0.7], [0.5, 0.5, 0.52, 0.7],
            [0.42, 0.42, 0.45, 0.65]]
    fire = [[1.0, 0.55, 0.1, 0.9], [0.15, 0.13, 0.13, 0.8], [1.0, 0.35, 0.05, 0.85], [0.2, 0.18, 0.18, 0.8],
            [1.0, 0.7, 0.2, 0.85], [0.12, 0.1, 0.1, 0.75]]
    blast = [[1.0, 0.8, 0.3, 0.95], [1.0, 0.45, 0.1, 0.9], [0.9, 0.3, 0.05, 0.85], [0.25, 0.22, 0.22, 0.8],
             [1.0, 0.6, 0.15, 0.9], [0.18, 0.16, 0.16, 0.75]]
    return [puffs("Smoke", False, grey, 1.6, 3.0, 3.0, 0.45, 0.5),
            puffs("fireSmoke", False, fire, 1.1, 3.5, 3.2, 0.6, 0.6),
            puffs("SmokeBlast", False, blast, 1.4, 2.5, 6.0, 1.0, 1.4, once=True, at=(0, 0.9, 0))]


def solid_body():
    """Derby cars are thrown about (rams, wrecks, crate blasts): a continuous body does not fall
    through the floor when it lands hard."""
    c = comp("RigidBody", continuous=True)
    c["override"] = True
    return c


def sand_dust():
    """Derby cars raise more dust than the garage's own: the arenas are sand and dirt."""
    c = comp("VehicleEffects", dust=0.8)
    c["override"] = True
    return c


def player_template(v):
    name = "PlayerDerbyVehicle%d" % v
    return {"template": "derby/" + name, "object": obj(
        name, template="vehicles/Vehicle%d" % v, tag="Player",
        note="garage vehicle %d in a derby arena" % v,
        components=[sand_dust(), solid_body(), comp("PlayerDerbyScript", Health=100, Smoke="@%s/Smoke" % name,
                         fireSmoke="@%s/fireSmoke" % name, SmokeBlast="@%s/SmokeBlast" % name)],
        children=effects())}


# The later an opponent comes in, the more it takes: a ram costs it 25 health.
OPPONENT_HEALTH = [60, 60, 70, 70, 80, 80, 90, 90]


def opponent_template(i):
    name = "DerbyOpponent%d" % i
    return {"template": "derby/" + name, "object": obj(
        name, template="opponents/Opponent%d" % i,
        note="a derby opponent: %d health, 25 a hit" % OPPONENT_HEALTH[i],
        components=[sand_dust(), solid_body(), comp("aiDerbyScript", Health=OPPONENT_HEALTH[i], DecreasingValue=25, Smoke="@%s/Smoke" % name,
                         fireSmoke="@%s/fireSmoke" % name, SmokeBlast="@%s/SmokeBlast" % name)],
        children=effects())}


def health_panel():
    return {"template": "derby/HealthPanel", "object": obj(
        "HealthPanel", note="the floating health bar over an opponent",
        components=[comp("Canvas", worldSpace=True, worldScale=0.012, referenceSize=[200, 34], sortOrder=-1),
                    comp("FollowTarget", distance=[0, -2.6, 0], HealthImage="@HealthPanel/Back/Fill")],
        children=[obj("Back", components=[comp("UiRect", anchor=[0.5, 0.5], size=[200, 34]),
                                          comp("Image", sprite="message", color=[0.08, 0.09, 0.12, 0.9])],
                      children=[obj("Fill", components=[comp("UiRect", anchor=[0.5, 0.5], size=[188, 22]),
                                                        comp("Image", sprite="", color=[0.95, 0.2, 0.15, 1],
                                                             filled=True)])])])}


def health_pickup():
    return {"template": "derby/HealthPickup", "object": obj(
        "HealthPickup", tag="life", note="a repair: 40 health",
        components=[comp("BoxCollider", isTrigger=True, size=[2.4, 2.4, 2.4], center=[0, 1.2, 0]),
                    comp("RoateObject", RotationSpeed=90)],
        children=[obj("Base", position=[0, 1.2, 0], scale=[1.5, 1.5, 1.5],
                      components=[comp("MeshRenderer", mesh="sphere", color=[1, 1, 1, 0.35], castShadows=False)]),
                  obj("CrossV", position=[0, 1.2, 0], scale=[0.38, 1.1, 0.38],
                      components=[comp("MeshRenderer", mesh="box", color=[0.15, 0.85, 0.3, 1])]),
                  obj("CrossH", position=[0, 1.2, 0], scale=[1.1, 0.38, 0.38],
                      components=[comp("MeshRenderer", mesh="box", color=[0.15, 0.85, 0.3, 1])])])}


def shatter_box():
    pieces = []
    k = 0
    for x in (-0.55, 0.55):
        for y in (0.45, 1.55):
            for z in (-0.55, 0.55):
                pieces.append(obj("Piece%d" % k, position=[x, y, z], scale=[1.0, 1.0, 1.0],
                                  components=[comp("MeshRenderer", mesh="box", material="Crate"),
                                              comp("BoxCollider"), comp("RigidBody", mass=6)]))
                k += 1
    return {"template": "derby/ShatterBox", "object": obj(
        "ShatterBox", note="a crate in pieces, thrown about by its blast (a car in the crate gets a jolt, not a flight)",
        components=[comp("ExplosionEffect", radius=4.0, force=3.5, upwardsModifier=0.5)], children=pieces)}


# --- Arenas ---------------------------------------------------------------------------------------

PICKUP_ROOM = 4.5  # metres a pickup keeps from a ramp, a barrier, a crate or a crusher


def clearance(a, x, z):
    """How far (x, z) lies from the nearest ramp, barrier, crate or crusher of arena a."""
    def to_rect(cx, cz, half_along, half_across, heading):
        r = math.radians(heading)
        dx, dz = x - cx, z - cz
        along = dx * math.sin(r) + dz * math.cos(r)
        across = dx * math.cos(r) - dz * math.sin(r)
        return math.hypot(max(abs(along) - half_along, 0.0), max(abs(across) - half_across, 0.0))
    d = [to_rect(rx, rz, 10.0, 3.5, h) for rx, rz, h in a["ramps"]]
    # A barrier is a wall `length` wide across its heading, 1.2 deep along it from its position.
    d += [to_rect(bx + math.sin(math.radians(h)) * 0.6, bz + math.cos(math.radians(h)) * 0.6, 0.6, length / 2, h)
          for bx, bz, length, h in a["barriers"]]
    d += [math.hypot(x - px, z - pz) - 1.2 for px, pz in a["boxes"] + a["destructors"]]
    return min(d) if d else 1e9


def pickup_places(a):
    """Four pickup places (left, right, far, near) on open floor: each the nearest point of a
    1 m grid to its nominal place that keeps PICKUP_ROOM from everything on the floor."""
    w, l = a["size"]
    places = []
    for px, pz in [(-0.6, 0.1), (0.6, 0.1), (0.0, 0.75), (0.0, -0.45)]:
        nx, nz = px * (w / 2 - 10), pz * (l / 2 - 10)
        grid = [(x, z) for x in range(-int(w / 2) + 8, int(w / 2) - 7) for z in range(-int(l / 2) + 8, int(l / 2) - 7)]
        free = [(x, z) for x, z in grid if clearance(a, x, z) >= PICKUP_ROOM]
        places.append(min(free, key=lambda p: (math.hypot(p[0] - nx, p[1] - nz), p)) if free else (nx, nz))
    return places


def heading_rot(deg):
    return [0, deg, 0]


def arena(n, a):
    name = "Arena%d" % n
    ax = ARENA_SPACING * n
    y = DECK if a["walls"] else PLATFORM
    w, l = a["size"]
    cars = a["cars"]
    ch = []
    # The floor, and the walls round it (or none: the edge of a deck is the way out).
    segs = [{"kind": "straight", "length": l, "rails": a["walls"]}]
    if a["walls"]:
        segs = [{"kind": "wall", "length": 1, "height": WALL_HEIGHT}] + segs + [
            {"kind": "wall", "length": 1, "height": WALL_HEIGHT}]
    ch.append(obj("Floor", position=[0, 0, -l / 2], components=[comp(
        "TrackBuilder", width=w, thickness=1.0 if a["walls"] else 6.0, railHeight=WALL_HEIGHT, railThickness=0.8, material=a["floor"],
        railMaterial="DerbyWall", segments=segs)]))
    for k, (x, z, h) in enumerate(a["ramps"]):
        r = math.radians(h)
        back = (x - math.sin(r) * 10, z - math.cos(r) * 10)
        ch.append(obj("Ramp%d" % k, position=rnd([back[0], 0.02, back[1]]), rotation=heading_rot(h), components=[comp(
            "TrackBuilder", width=7, thickness=1.8, material="DerbyRamp",
            segments=[{"kind": "ramp", "length": 8, "rise": 1.4}, {"kind": "straight", "length": 4},
                      {"kind": "ramp", "length": 8, "rise": -1.4}])]))
    for k, (x, z, length, h) in enumerate(a["barriers"]):
        ch.append(obj("Barrier%d" % k, position=[x, 0, z], rotation=heading_rot(h), components=[comp(
            "TrackBuilder", width=length, thickness=0.2, material="DerbyBarrier",
            segments=[{"kind": "wall", "length": 1.2, "height": 1.2}])]))
    for k, (x, z) in enumerate(a["boxes"]):
        ch.append(obj("Box%d" % k, position=[x, 0, z], scale=[2.2, 2.2, 2.2], note="bursts when the player drives in",
                      components=[comp("BoxCollider", isTrigger=True, center=[0, 0.5, 0]),
                                  comp("BoxExplosion", ShatterBox="derby/ShatterBox")],
                      children=[obj("Crate", position=[0, 0.5, 0],
                                    components=[comp("MeshRenderer", mesh="box", material="Crate")])]))
    for k, (x, z) in enumerate(a["destructors"]):
        spikes = [obj("Spike%d" % s, position=rnd([math.sin(s * math.pi / 2) * 1.1, 0.9, math.cos(s * math.pi / 2) * 1.1]),
                      rotation=[90, s * 90, 0], scale=[0.5, 0.5, 0.9],
                      components=[comp("MeshRenderer", mesh="wedge", color=[0.85, 0.85, 0.9, 1])]) for s in range(4)]
        ch.append(obj("Crusher%d" % k, tag="destructor", position=[x, 0, z], note="hurts on contact",
                      components=[comp("BoxCollider", size=[2.0, 2.4, 2.0], center=[0, 1.2, 0])],
                      children=[obj("Post", position=[0, 1.2, 0], scale=[1.6, 2.4, 1.6],
                                    components=[comp("MeshRenderer", mesh="cylinder", material="Crusher")]),
                                obj("Band", position=[0, 1.9, 0], scale=[1.7, 0.3, 1.7],
                                    components=[comp("MeshRenderer", mesh="cylinder", material="DerbyWall")])]
                      + spikes))
    # Start poses: the player at the near end facing in, the opponents round the far half facing the middle.
    spawns = [obj("Spawn0", position=[0, 0.05, -l / 2 + 7], rotation=[0, 0, 0])]
    for i in range(cars):
        ang = math.pi * (0.15 + 0.7 * (i + 0.5) / cars)
        px, pz = -math.cos(ang) * (w / 2 - 8), math.sin(ang) * (l / 2 - 8) * 0.9
        face = math.degrees(math.atan2(-px, -pz))
        spawns.append(obj("Spawn%d" % (i + 1), position=rnd([px, 0.05, pz]), rotation=[0, round(face, 1), 0]))
    ch.append(obj("SpawnPoints", children=spawns))
    # Each opponent circles on its own loop, alternately clockwise and anticlockwise.
    # The loops keep to the far side of the player's start: the cars come for the player only
    # when they chase.
    routes = []
    cz = 0.1 * l
    for i in range(cars):
        rx = (w / 2 - 9) * (0.55 + 0.4 * ((i % 3) / 2))
        rz = min((l / 2 - 9) * (0.55 + 0.4 * (((i + 1) % 3) / 2)), cz + l / 2 - 19)
        pts = []
        for p in range(8):
            t = 2 * math.pi * p / 8 * (1 if i % 2 == 0 else -1) + i * 0.9
            pts.append(obj("W%d" % p, position=rnd([math.cos(t) * rx, 0.3, cz + math.sin(t) * rz])))
        routes.append(obj("Route%d" % i, children=pts))
    ch.append(obj("Routes", children=routes))
    pickups = [obj("Health%d" % k, position=rnd([x, 0.0, z]))
               for k, (x, z) in enumerate(pickup_places(a))]
    ch.append(obj("HealthSpawnPoints", children=pickups))
    # The ways out: a ring of volumes just outside the floor's edge (over a wall, or off a deck
    # without one) and one under everything.
    ring_y = 2.0 if a["walls"] else -6.0
    for k, (cx, cz, sx, sz) in enumerate([(0, l / 2 + 11, w + 44, 20), (0, -l / 2 - 11, w + 44, 20),
                                          (w / 2 + 11, 0, 20, l + 2), (-w / 2 - 11, 0, 20, l + 2)]):
        ch.append(obj("OutOfArena%d" % k, tag="collider", position=rnd([cx, ring_y, cz]),
                      components=[comp("BoxCollider", isTrigger=True, size=rnd([sx, 8, sz]))]))
    ch.append(obj("OutOfArenaBelow", tag="collider", position=[0, -14 if a["walls"] else -24, 0],
                  note="whatever falls through", components=[comp("BoxCollider", isTrigger=True,
                                                                  size=[w + 160, 6, l + 160])]))
    fields = {
        "spawnPoint": ["@%s/SpawnPoints/Spawn%d" % (name, i) for i in range(cars + 1)],
        "HealthSpawnPoint": ["@%s/HealthSpawnPoints/Health%d" % (name, k) for k in range(len(pickups))],
        "totalAICars": cars, "LevelTimer": a["timer"],
        "waypoints": ["@%s/Routes/Route%d" % (name, i) for i in range(cars)],
        "enviornmentno": 0, "respawningTime": a["pickupDelay"], "Aispeed": a["speed"], "nextwaypoinypassRadius": 5,
    }
    return obj(name, active=False, position=[ax, y, 0], note="derby level %d: %s" % (n, a["name"]),
               components=[comp("LevelDataDerbyModeScript", **fields)], children=ch)


# --- The HUD and the panels -------------------------------------------------------------------------

def label(name, text, anchor, size, font, colour=(1, 1, 1, 1), **kw):
    return obj(name, components=[rect(anchor, size), comp("Text", text=text, fontSize=font, color=list(colour))], **kw)


def plate(name, anchor, size, children, colour=DARK, **kw):
    return obj(name, components=[rect(anchor, size), comp("Image", sprite="message", color=list(colour))],
               children=children, **kw)


def button(name, sprite, anchor, size, calls, text=None, font=22, back=False):
    on = [click_sound(back)] + [call("DerbyModeIGM", op, arg) for op, arg in calls]
    o = obj(name, components=[rect(anchor, size), comp("Image", sprite=sprite), comp("Button", onClick=on)])
    if text:
        o["children"] = [label("Label", text, (0.5, 0.5), (0, 0), font)]
    return o


def nav_buttons(panel, y, restart=True, modes=True, home=True, xs=(0.22, 0.5, 0.78)):
    out = []
    if restart:
        out.append(button("RestartBtn", "button_restartbtn", (xs[0], y), (200, 60), [("RestartLevel", None)], "RESTART"))
    if modes:
        out.append(button("ModeSelectionBtn", "button_modeselectionbtn", (xs[1], y), (200, 60),
                          [("modeSelectionClick", None)], "MODES"))
    if home:
        out.append(button("HomeBtn", "button_homebtn", (xs[2], y), (200, 60), [("LoadScene", "MainMenu")], "HOME",
                          back=True))
    return out


def replay_button(panel, anchor, size):
    # Plays the arena's run again from its recording (the result panels only).
    on = [click_sound(), {"target": f"@Canvas/{panel}/ReplayBtn", "component": "ReplayButton", "operation": "Play"}]
    text = obj("Label", components=[rect((0.5, 0.5), (0, 0)), comp("Text", text="REPLAY", fontSize=22)])
    return obj("ReplayBtn", components=[rect(anchor, size), comp("Image", sprite="button_replaybtn"),
                                        {"type": "ReplayButton"}, comp("Button", onClick=on)], children=[text])


def panel(name, title, children, size=(760, 480), active=False, replay=None):
    # An opaque dialog that dims the arena, the HUD and any dialog under it; a result panel has
    # its REPLAY button first.
    first = [replay_button(name, *replay)] if replay else []
    return obj(name, active=active, components=[rect((0.5, 0.5), size),
                                                comp("Image", sprite="panel_dim", color=DARK[:3] + [1.0])],
               children=first + [label("Title", title, (0.5, 0.86), (600, 60), 44)] + children)


def canvas():
    hud = obj("HUD", components=[rect((0.5, 0.5), (0, 0))], children=[
        plate("TimerBack", (0.5, 0.94), (200, 60), []),
        label("TimeShow", "--:--", (0.5, 0.94), (180, 50), 40, (0, 1, 0, 1)),
        plate("HealthPlate", (0.16, 0.94), (340, 64), [
            label("HealthLabel", "HEALTH", (0.17, 0.5), (100, 40), 20),
            obj("HealthBack", components=[rect((0.62, 0.5), (210, 26)),
                                          comp("Image", sprite="", color=[0.18, 0.2, 0.24, 1])]),
            obj("HealthImage", components=[rect((0.62, 0.5), (204, 20)),
                                           comp("Image", sprite="", color=[0, 1, 0, 1], filled=True)])]),
        # Right of the result panels, so that a panel that comes up leaves them whole.
        plate("CarsLeftPlate", (0.89, 0.82), (224, 52), [
            label("CarsLeftLabel", "CARS LEFT", (0.38, 0.5), (140, 40), 20),
            label("CarsLeftText", "0", (0.85, 0.5), (64, 40), 30, (1, 0.85, 0.2, 1))]),
        plate("ChancesPlate", (0.89, 0.73), (224, 52), [
            label("ChancesLabel", "CHANCES", (0.38, 0.5), (140, 40), 20),
            label("ChancesLeftText", "0", (0.84, 0.5), (72, 40), 24, (0.6, 0.9, 1, 1))]),
        obj("Speedometer", components=[
            rect((0.5, 0.09), (150, 74)), comp("Image", color=[0.06, 0.08, 0.13, 0.86]),
            comp("SpeedometerDisplay", readout="@Canvas/HUD/Speedometer/SpeedValue")], children=[
            label("SpeedValue", "0", (0.5, 0.62), (140, 44), 36),
            label("SpeedUnit", "KM/H", (0.5, 0.17), (140, 20), 15, (0.75, 0.85, 1.0, 1))]),
    ])
    message = obj("MessagePlate", components=[rect((0.5, 0.74), (480, 96)),
                                              comp("Image", sprite="message", color=[0.05, 0.07, 0.12, 0.78]),
                                              comp("TextBackdrop", text="@Canvas/MessagePlate/StartRaceText")],
                  children=[label("StartRaceText", "", (0.5, 0.5), (460, 90), 56, (1, 0.9, 0.2, 1))])
    start = obj("StartPanel", children=[
        plate("StartInfo", (0.5, 0.36), (620, 64), [
            label("Info", "Wreck every car in the arena!", (0.5, 0.5), (600, 50), 26)]),
        button("StartBtn", "button_play", (0.5, 0.22), (280, 80),
               [("startTheRace", None), ("DeactivatePanel", "@Canvas/StartPanel")], "START", 30)],
        components=[rect((0.5, 0.5), (0, 0))])
    controls = obj("DrivingControls", components=[rect((0.5, 0.5), (0, 0))], children=[
        obj("LeftBtn", components=[rect((0.08, 0.15), (130, 130)), comp("Image", sprite="steer_left")]),
        obj("RightBtn", components=[rect((0.2, 0.15), (130, 130)), comp("Image", sprite="steer_right")]),
        obj("SteeringWheel", components=[rect((0.14, 0.2), (220, 220)), comp("Image", sprite="steering_wheel")]),
        obj("BrakeBtn", components=[rect((0.8, 0.15), (120, 120)), comp("Image", sprite="brake")]),
        obj("AccelBtn", components=[rect((0.92, 0.15), (120, 150)), comp("Image", sprite="accelerate")])])
    pause = panel("PausePanel", "PAUSED", [
        button("ResumeBtn", "button_resumebtn", (0.5, 0.66), (280, 70), [("ResumeButton", "@Canvas/PausePanel")],
               "RESUME")] + nav_buttons("PausePanel", 0.3))
    complete = panel("MissionCompletePanel", "ARENA CLEARED!", [
        label("PointsLabel", "POINTS", (0.35, 0.68), (260, 40), 26),
        label("currentPoints", "0", (0.65, 0.68), (200, 40), 32, (1, 0.85, 0.2, 1)),
        label("TotalLabel", "TOTAL", (0.35, 0.56), (260, 40), 26),
        label("TotalPoints", "0", (0.65, 0.56), (200, 40), 32, (1, 0.85, 0.2, 1)),
        button("NextBtn", "button_nextbtn", (0.5, 0.36), (280, 76), [("NextLevel", None)], "NEXT")]
        + nav_buttons("MissionCompletePanel", 0.14), replay=((0.81, 0.36), (160, 60)))
    fail = panel("MissionFailPanel", "WRECKED!", [
        label("Info", "Your car could not take any more.", (0.5, 0.68), (640, 40), 26)]
        + nav_buttons("MissionFailPanel", 0.38, modes=False, xs=(0.3, 0.5, 0.7))
        + [button("ModeSelectionBtn", "button_modeselectionbtn", (0.5, 0.14), (240, 60),
                  [("modeSelectionClick", None)], "MODES")], replay=((0.5, 0.53), (200, 60)))
    time_over = panel("timeFinishedPanel", "TIME OVER", [
        label("Info", "Watch a video for 60 more seconds.", (0.5, 0.7), (640, 40), 26),
        button("ExtraTimeBtn", "button_video", (0.5, 0.5), (300, 76),
               [("ExtraTimeBTN", None), ("DeactivatePanel", "@Canvas/timeFinishedPanel")], "+60 SECONDS")]
        + nav_buttons("timeFinishedPanel", 0.2))
    no_reward = panel("noRewardPanel", "NO VIDEO", [
        label("Info", "No video is available right now.", (0.5, 0.62), (640, 40), 26),
        button("OkBtn", "button_close", (0.5, 0.3), (220, 64), [("DeactivatePanel", "@Canvas/noRewardPanel")], "OK")]
        + nav_buttons("noRewardPanel", 0.12), size=(780, 500))  # covers the time-over panel it comes over
    crack = obj("CrackPanel", active=False, note="the cracked-screen flash of a hit",
                components=[rect((0.5, 0.5), (0, 0)), comp("Image", sprite="", color=[0.85, 0.1, 0.05, 0.22])])
    side = [button("PauseBtn", "pause", (0.96, 0.93), (70, 70), [("PauseButton", "@Canvas/PausePanel")]),
            button("CamAngleBtn", "camera", (0.96, 0.6), (70, 70), [("camAngleChange", None)]),
            button("ResetBtn", "reset", (0.96, 0.5), (70, 70), [("ResetCar", None)])]
    return obj("Canvas", components=[comp("Canvas")], children=[
        crack, hud, controls] + side + [message, start, pause, complete, fail, time_over, no_reward,
        obj("loadingScreen", active=False, components=[rect((0.5, 0.5), (0, 0)), comp("Image", sprite="loading")])])


def scene():
    n = len(ARENAS)
    fields = {
        "chaseCamera": "@MainCamera",
        "LevlesScript": [None] + ["@Arena%d" % (k + 1) for k in range(n)],
        "PlayerVehicles": ["derby/PlayerDerbyVehicle%d" % v for v in range(PLAYER_VEHICLES)],
        "OpponentPlayers": [],  # per level below: the controller reads entry i for opponent i
        "position": "derby/HealthPanel",
        "healthobject": "derby/HealthPickup",
        "positionCanvas": "@PositionCanvas",
        "loadingScreen": "@Canvas/loadingScreen",
        "OptionalItems": ["@Canvas/DrivingControls", "@Canvas/PauseBtn", "@Canvas/CamAngleBtn", "@Canvas/ResetBtn"],
        "MissionCompletePanel": "@Canvas/MissionCompletePanel",
        "MissionFailPanel": "@Canvas/MissionFailPanel",
        "timeFinishedPanel": "@Canvas/timeFinishedPanel",
        "noRewardPanel": "@Canvas/noRewardPanel",
        "CrackPanel": "@Canvas/CrackPanel",
        "StartRaceText": "@Canvas/MessagePlate/StartRaceText",
        "TimeShow": "@Canvas/HUD/TimeShow",
        "CarsLeftText": "@Canvas/HUD/CarsLeftPlate/CarsLeftText",
        "ChancesLeftText": "@Canvas/HUD/ChancesPlate/ChancesLeftText",
        "currentPoints": "@Canvas/MissionCompletePanel/currentPoints",
        "TotalPoints": "@Canvas/MissionCompletePanel/TotalPoints",
        "HealthImage": "@Canvas/HUD/HealthPlate/HealthImage",
        "BackGroundMusic": "@BackGroundMusic",
        "ButtonClickSound": "@ButtonClickSound",
        "ButtonBackSound": "@ButtonBackSound",
        "enviornmentMeshRenderer": ["@Ground"],
        "enviornmentMaterial": ["GroundDesert", "GroundMeadow", "GroundDusk"],
        "useTimer": True,
    }
    # One opponent list serves all arenas: opponent i of a level is template i, so the arenas
    # differ in how many of the list they bring in; the list is ordered from the mild to the wild.
    fields["OpponentPlayers"] = ["derby/DerbyOpponent%d" % k for k in (0, 1, 2, 3, 4, 5, 6, 7)]
    objects = [
        obj("DerbyModeIGM", components=[comp("DerbyModeIGM", **fields)]),
        obj("MainCamera", position=[ARENA_SPACING, 12, -40], components=[comp("ChaseCamera", distance=6.5, height=2.8)],
            children=[obj("Eye", components=[comp("Camera", fieldOfView=62, nearClip=0.3, farClip=700)])]),
        obj("Sun", rotation=[52, -30, 0], components=[comp("Light", intensity=1.15, ambient=0.42)]),
        obj("Sky", components=[comp("MaterialSet", materials=MATERIALS), comp("Skybox", material="DerbySky")]),
        obj("Ground", position=[ARENA_SPACING * 3.5, -0.6, 0], scale=[4000, 1, 4000],
            components=[comp("MeshRenderer", mesh="plane", material="GroundDesert", castShadows=False)]),
        obj("GroundCollider", note="the fields round the bowls", position=[ARENA_SPACING * 3.5, -6, 0],
            components=[comp("BoxCollider", size=[4000, 10, 4000])]),
        obj("DrivingButtons", components=[comp("DrivingButtons", steeringWheel="@Canvas/DrivingControls/SteeringWheel",
                                               steerButtons=["@Canvas/DrivingControls/LeftBtn",
                                                             "@Canvas/DrivingControls/RightBtn"])]),
        obj("BackGroundMusic", components=[comp("AudioSource", clip="music_race", volume=0.3, loop=True,
                                                playOnAwake=True)]),
        obj("ButtonClickSound", components=[comp("AudioSource", clip="click", volume=1)]),
        obj("ButtonBackSound", components=[comp("AudioSource", clip="back", volume=1)]),
        obj("BackKeyPause", note="Escape pauses the level and resumes it from the pause panel",
            components=[comp("BackKeyPause", pauseButton="@Canvas/PauseBtn",
                             resumeButton="@Canvas/PausePanel/ResumeBtn")]),
        obj("RectangleBannerAd_aa",
            note="the medium-rectangle banner of the pause and result panels; it sits bottom left",
            components=[{"type": "RectangleBannerAd_aa"}]),
        obj("PositionCanvas", note="holds the floating health panels"),
        canvas(),
    ] + [arena(k + 1, a) for k, a in enumerate(ARENAS)]
    return {"scene": "DerbyMode", "objects": objects}


def write(rel, data):
    write_json(os.path.join(ROOT, rel), data)


def main():
    write("scenes/DerbyMode.json", scene())
    for v in range(PLAYER_VEHICLES):
        write("templates/derby/PlayerDerbyVehicle%d.json" % v, player_template(v))
    for i in range(OPPONENTS):
        write("templates/derby/DerbyOpponent%d.json" % i, opponent_template(i))
    write("templates/derby/HealthPanel.json", health_panel())
    write("templates/derby/HealthPickup.json", health_pickup())
    write("templates/derby/ShatterBox.json", shatter_box())


if __name__ == "__main__":
    main()
