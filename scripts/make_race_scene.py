#!/usr/bin/env python3
"""Writes content/scenes/SecondMode.json: the race scene with its eight circuits.

The circuits are short lists of segments below; everything placed on them (the grid, the finish
line, the boosters, the player's path and the opponents' lanes) is laid out from those lists, so a
circuit is changed here and the scene written again:

    python3 scripts/make_race_scene.py

Every circuit starts at the same place: the start-and-finish straight runs from (0, 150, 0) along
+Z, 24 m wide. The finish line lies 30 m into it and the grid 30 m beyond, so a race is one lap
from the grid round to the line. The intro camera, the finish camera and the see-through volume
are shared by all levels and sit there once.
"""

import json
import math
import os
import re
import sys

HEIGHT = 150.0      # deck height of the start straight
WIDTH = 24.0        # deck width of every circuit
LINE_AT = 30.0      # metres into the start straight: the finish line
GRID_AT = 60.0      # metres into the start straight: the grid (cars' middles)
LANES = [-7.5, -4.5, -1.5, 1.5, 4.5, 7.5]  # lateral lanes, right of the centre line positive
PLAYER_LANE = 2
# The circuits turn right overall, so the lanes on the left are the long way round: the faster
# an opponent (the higher its number), the further left it drives.
OPPONENT_LANES = [0, 1, 3, 4, 5]


def lane_of(opponent, opponents, circuit):
    if "lanes" in circuit:
        return circuit["lanes"][opponent]
    return OPPONENT_LANES[opponents - 1 - opponent]
BOOSTER_STRAIGHT = 120.0  # straights at least this long get a booster
# The intro mount (height, metres into the start straight) flies from high behind the grid down
# behind the player's car; it gets there, and ends the intro, as the lights turn green (10.5 s).
# Both ends look down on the grid at about the mount's 35 degrees, so the cars stay in the middle
# of the picture.
INTRO_FROM = (30.0, GRID_AT - 45.0)
INTRO_TO = (7.0, GRID_AT - 10.0)
INTRO_SPEED = round(math.hypot(INTRO_FROM[0] - INTRO_TO[0], INTRO_FROM[1] - INTRO_TO[1]) / 10.3, 2)


# --- Circuits ---------------------------------------------------------------------------------
# ("S", length) straight, ("R", length, rise) ramp, ("C", angle, radius) curve (positive turns
# right). A straight given as ("S", "free") gets the length that closes the circuit; each
# circuit has two, on headings that are not parallel. Extras: "window" (segment, along), "timer"
# seconds, "opponents", "lanes" (each opponent's lane, when not the usual order). Boosters go on
# the long straights (see boosters_for).

LEVELS = [
    {  # 1: the oval
        "segments": [("S", 300), ("C", 90, 60), ("S", "free"), ("C", 90, 60), ("S", "free"), ("C", 90, 60),
                     ("S", 80), ("C", 90, 60)],
        "opponents": 2, "timer": 65,
    },
    {  # 2: a rectangle with a hill on the back straight
        "segments": [("S", 300), ("C", 90, 70), ("S", 120), ("C", 90, 70), ("S", 60), ("R", 70, 5),
                     ("S", 40), ("R", 70, -5), ("S", "free"), ("C", 90, 70), ("S", "free"), ("C", 90, 70),
                     ("S", 10)],
        "opponents": 2, "timer": 70,
    },
    {  # 3: a kink and a hairpin
        "segments": [("S", 260), ("C", 90, 60), ("S", 120), ("C", -45, 80), ("S", 80), ("C", 135, 50),
                     ("S", "free"), ("C", 90, 60), ("S", "free"), ("C", 90, 60), ("S", 20)],
        "opponents": 3, "timer": 80,
    },
    {  # 4: an S-bend over a crest
        "segments": [("S", 240), ("C", 90, 70), ("S", 60), ("R", 80, 5), ("C", -90, 55), ("C", 90, 55),
                     ("R", 80, -5), ("S", 80), ("C", 90, 60), ("S", "free"), ("C", 45, 80), ("C", -45, 80),
                     ("C", 90, 60), ("S", "free"), ("C", 90, 60), ("S", 20)],
        "opponents": 3, "timer": 95,
    },
    {  # 5: the long sweeper and the glass gate
        "segments": [("S", 280), ("C", 60, 120), ("S", 100), ("C", 60, 90), ("S", 60), ("R", 100, 6),
                     ("S", 60), ("R", 100, -6), ("S", 100), ("C", -30, 100), ("C", 120, 60), ("S", 100),
                     ("C", -45, 60), ("C", 45, 60), ("S", "free"), ("C", 90, 70), ("S", 100), ("C", 40, 60),
                     ("C", -40, 60), ("S", "free"), ("C", 60, 70), ("S", 20)],
        "opponents": 4, "timer": 105, "lanes": [1, 0, 3, 4],
        "window": (6, 0.5),
    },
    {  # 6: the chicane and the trombone
        "segments": [("S", 260), ("C", 90, 55), ("S", 40), ("C", -40, 60), ("C", 40, 60), ("S", 160),
                     ("C", 180, 55), ("S", 200), ("C", -180, 55), ("S", 200), ("C", 90, 60), ("S", "free"),
                     ("C", 90, 60), ("S", "free"), ("C", 90, 60), ("S", 20)],
        "opponents": 4, "timer": 105,
    },
    {  # 7: the high ground
        "segments": [("S", 250), ("C", 90, 65), ("R", 80, 6), ("S", 60), ("R", 80, 6), ("C", -60, 80),
                     ("C", 120, 55), ("S", 80), ("R", 90, -6), ("C", 60, 70), ("S", "free"), ("R", 90, -6),
                     ("C", 60, 60), ("S", "free"), ("C", 90, 60), ("S", 20)],
        "opponents": 5, "timer": 85,
    },
    {  # 8: the grand circuit
        "segments": [("S", 280), ("C", 45, 90), ("S", 120), ("C", 45, 90), ("S", 100), ("C", -90, 60),
                     ("R", 100, 6), ("C", 90, 55), ("S", 60), ("C", 90, 55), ("R", 100, -6), ("S", "free"),
                     ("C", 90, 60), ("S", 120), ("C", -35, 90), ("C", 35, 90), ("S", "free"), ("C", 90, 60),
                     ("S", 20)],
        "opponents": 5, "timer": 105,
    },
]


# --- Geometry (the same walk the track builder makes) -------------------------------------------

def fwd(yaw):
    r = math.radians(yaw)
    return (math.sin(r), math.cos(r))


def right(yaw):
    r = math.radians(yaw)
    return (math.cos(r), -math.sin(r))


def walk(segments):
    """Start frames (x, y, z, yaw) of every segment and the end frame."""
    x = y = z = yaw = 0.0
    frames = []
    for s in segments:
        frames.append((x, y, z, yaw))
        if s[0] in ("S", "R"):
            f = fwd(yaw)
            x += f[0] * s[1]
            z += f[1] * s[1]
            if s[0] == "R":
                y += s[2]
        else:
            angle, radius = s[1], s[2]
            side = 1.0 if angle >= 0 else -1.0
            rt = right(yaw)
            cx, cz = x + rt[0] * radius * side, z + rt[1] * radius * side
            a = math.radians(angle)
            dx, dz = x - cx, z - cz
            x = cx + dx * math.cos(a) + dz * math.sin(a)
            z = cz - dx * math.sin(a) + dz * math.cos(a)
            yaw += angle
    frames.append((x, y, z, yaw))
    return frames


def close(segments):
    """Gives the two free straights the lengths that bring the circuit back to its start."""
    free = [i for i, s in enumerate(segments) if s[0] == "S" and s[1] == "free"]
    if len(free) != 2:
        raise ValueError("a circuit needs exactly two free straights")
    trial = [("S", 0) if i in free else s for i, s in enumerate(segments)]
    end = walk(trial)[-1]
    frames = walk(trial)
    d = [fwd(frames[i][3]) for i in free]
    det = d[0][0] * d[1][1] - d[1][0] * d[0][1]
    if abs(det) < 1e-6:
        raise ValueError("the free straights are parallel")
    # a * d0 + b * d1 = -end
    ex, ez = -end[0], -end[2]
    a = (ex * d[1][1] - d[1][0] * ez) / det
    b = (d[0][0] * ez - ex * d[0][1]) / det
    out = list(segments)
    out[free[0]] = ("S", round(a, 3))
    out[free[1]] = ("S", round(b, 3))
    return out


def length_of(s):
    if s[0] in ("S", "R"):
        return s[1]
    return math.radians(abs(s[1])) * s[2]


def segment_json(s):
    if s[0] == "S":
        return {"kind": "straight", "length": s[1], "rails": True}
    if s[0] == "R":
        return {"kind": "ramp", "length": s[1], "rise": s[2], "rails": True}
    return {"kind": "curve", "angle": s[1], "radius": s[2], "rails": True}


def check(n, segments):
    frames = walk(segments)
    end = frames[-1]
    gap = math.hypot(end[0], end[2])
    if gap > 0.01 or abs(end[1]) > 0.01 or abs((end[3] % 360.0)) > 0.01:
        raise ValueError(f"level {n} does not close: end at {end}")
    for i, s in enumerate(segments):
        if s[0] == "S" and s[1] < 10:
            raise ValueError(f"level {n}: straight {i} is {s[1]} m")
    return frames


# --- Points along a circuit ---------------------------------------------------------------------

def anchor(level, segment, along, offset, rotation=None, follow=True):
    f = {"track": f"@Level{level}/Track", "segment": segment, "along": round(along, 4),
         "offset": [round(v, 3) for v in offset]}
    if rotation:
        f["rotation"] = rotation
    if not follow:
        f["followSlope"] = False
    return {"type": "TrackAnchor", "fields": f}


def samples(segments, start, end, straight_step, curve_step, curve_degrees, lateral=0.0):
    """(segment, along) pairs from start round the lap to end (both (segment, along); the walk
    goes once round, so it may end on the segment it started on), at most the steps apart:
    metres along straights and ramps, metres of the lane's own arc along curves."""
    out = []
    n = len(segments)
    i, a0 = start
    for guard in range(n + 1):
        last = guard > 0 and i == end[0]
        stop = end[1] if last else 1.0
        s = segments[i]
        if s[0] == "C":
            side = 1.0 if s[1] >= 0 else -1.0
            run = math.radians(abs(s[1])) * max(s[2] - side * lateral, 5.0)
            step = min(curve_step, run * curve_degrees / abs(s[1]))
        else:
            run = s[1]
            step = straight_step
        count = max(1, math.ceil((stop - a0) * run / step - 1e-6))
        for k in range(count):
            out.append((i, a0 + (stop - a0) * k / count))
        if last:
            out.append((i, stop))
            return out
        i = (i + 1) % n
        a0 = 0.0
    raise ValueError("the walk did not end")


# --- Scene objects ------------------------------------------------------------------------------

def box(name, position, scale, color=None, material=None, rotation=None, shadows=True):
    mr = {"mesh": "box"}
    if material:
        mr["material"] = material
    if color:
        mr["color"] = color
    if not shadows:
        mr["castShadows"] = False
    o = {"name": name, "position": position, "scale": scale, "components": [{"type": "MeshRenderer", "fields": mr}]}
    if rotation:
        o["rotation"] = rotation
    return o


def boosters_for(segments):
    """A booster pad early on every long straight but the start straight, each 6 m wide and in
    turn on the centre line, right and left of it: the player's line crosses them all, each
    opponent's lane only some."""
    out = []
    for i, s in enumerate(segments):
        if i == 0 or s[0] != "S" or s[1] < BOOSTER_STRAIGHT:
            continue
        out.append((i, min(60.0, 0.25 * s[1]) / s[1], [0.0, 3.0, -3.0][len(out) % 3], 6.0))
    return out


def level_object(n, circuit):
    segments = close(circuit["segments"])
    frames = check(n, segments)
    s0 = segments[0][1]
    L = f"@Level{n}"
    opponents = circuit["opponents"]
    lap = sum(length_of(s) for s in segments)

    track = {"name": "Track", "position": [0, HEIGHT, 0], "components": [{
        "type": "TrackBuilder", "fields": {
            "segments": [segment_json(s) for s in segments], "width": WIDTH,
            "material": "RaceDeck", "railMaterial": "RaceRail"}}]}

    # The grid: every car side by side in its own lane, just beyond the line.
    slots = []
    lanes = [PLAYER_LANE] + [lane_of(i, opponents, circuit) for i in range(opponents)]
    for k, lane in enumerate(lanes):
        slots.append({"name": f"Slot{k}", "components": [anchor(n, 0, GRID_AT / s0, [LANES[lane], 0.3, 0])]})

    # The player's path: from just ahead of the grid, round the lap, over the line and on a bit.
    path_pts = samples(segments, (0, (GRID_AT + 5) / s0), (0, (LINE_AT + 10) / s0), 30.0, 12.0, 10.0)
    bot = {"name": "BotPath", "note": "the player's respawn path; the driving bot follows it too",
           "children": [{"name": f"P{k}", "components": [anchor(n, seg, a, [0, 0.6, 0])]}
                        for k, (seg, a) in enumerate(path_pts)]}

    routes = []
    for i in range(opponents):
        x = LANES[lane_of(i, opponents, circuit)]
        pts = samples(segments, (0, 0.0), (len(segments) - 1, 1.0), 50.0, 20.0, 15.0, lateral=x)
        if pts[-1][1] == 1.0 and len(pts) > 1:
            pts = pts[:-1]  # the end of the lap is the start of the next
        routes.append({"name": f"Route{i}", "children": [
            {"name": f"W{k}", "components": [anchor(n, seg, a, [x, 0.5, 0])]} for k, (seg, a) in enumerate(pts)]})

    finish = {
        "name": "FinishLine",
        "components": [
            anchor(n, 0, LINE_AT / s0, [0, 0, 0]),
            {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [WIDTH + 1, 5, 2], "center": [0, 2.5, 0]}},
            {"type": "FinishLine", "fields": {"position": 0}}],
        "children": [
            box("Stripe", [0, 0.03, 0], [WIDTH, 0.06, 1.6], material="FinishChecker", shadows=False),
            box("PostL", [-(WIDTH / 2 + 1), 4, 0], [0.6, 8, 0.6], material="Gantry"),
            box("PostR", [WIDTH / 2 + 1, 4, 0], [0.6, 8, 0.6], material="Gantry"),
            box("Banner", [0, 7.6, 0], [WIDTH + 2.6, 1.6, 0.4], material="FinishChecker")]}

    boosters = []
    for seg, along, centre, width in boosters_for(segments):
        boosters.append({
            "name": "Booster",
            "components": [
                anchor(n, seg, along, [centre, 0, 0]),
                {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [width, 3, 4], "center": [0, 1.5, 0]}}],
            "children": [box("Pad", [0, 0.03, 0], [width, 0.06, 4], material="BoosterPad", shadows=False)]})

    # Below the lowest deck: a fall from anywhere ends in a respawn volume.
    xs = [f[0] for f in frames]
    zs = [f[2] for f in frames]
    low = HEIGHT + min(f[1] for f in frames)
    cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
    span_x, span_z = max(xs) - min(xs) + 600, max(zs) - min(zs) + 600
    respawn = {"name": "RespawnZone", "tag": "collider", "position": [round(cx, 1), round(low - 35, 1), round(cz, 1)],
               "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [round(span_x), 10, round(span_z)]}}]}

    # Supports under the straights, for the look of a circuit high above the fields.
    pillars = []
    for i, s in enumerate(segments):
        if s[0] == "C" or s[1] < 50:
            continue
        for a in ([0.5] if s[1] < 150 else [0.25, 0.75]):
            fx, fy, fz, _ = frames[i]
            pillars.append({"name": f"Pillar{len(pillars)}", "scale": [3, HEIGHT + fy - 1.5, 3],
                            "components": [anchor(n, i, a, [0, -(HEIGHT + fy) / 2 - 0.75, 0], follow=False),
                                           {"type": "MeshRenderer", "fields": {"mesh": "cylinder", "material": "Pillar"}}]})

    children = [
        track,
        {"name": "Grid", "children": slots},
        bot,
        {"name": "Routes", "children": routes},
        finish,
        {"name": "Boosters", "children": boosters},
        respawn,
        {"name": "CameraPosition", "note": "the chase camera's mount in the intro: flies in behind the grid",
         "components": [anchor(n, 0, INTRO_FROM[1] / s0, [LANES[PLAYER_LANE], INTRO_FROM[0], 0], follow=False),
                        {"type": "pathFollow", "fields": {
                            "PathGroup": f"{L}/IntroRoute", "RestartingPoint": 1, "movingSpeed": INTRO_SPEED,
                            "damping": 2.0, "DistanceFrompoint": 1.0}}]},
        {"name": "IntroRoute", "children": [
            {"name": "R0", "components": [anchor(n, 0, INTRO_FROM[1] / s0, [LANES[PLAYER_LANE], INTRO_FROM[0], 0],
                                                 follow=False)]},
            {"name": "R1", "components": [anchor(n, 0, INTRO_TO[1] / s0, [LANES[PLAYER_LANE], INTRO_TO[0], 0],
                                                 follow=False)]}]},
        {"name": "FinishCamera", "components": [anchor(n, 0, (LINE_AT + 20) / s0, [14, 6, 0], [14, -145, 0], follow=False)]},
        {"name": "Supports", "children": pillars},
    ]
    if "window" in circuit:
        seg, along = circuit["window"]
        children.append({
            "name": "Window", "scale": [WIDTH, 6, 0.3],
            "components": [
                anchor(n, seg, along, [0, 3, 0]),
                {"type": "MeshRenderer", "fields": {"mesh": "box", "material": "Glass"}},
                {"type": "BoxCollider", "fields": {"isTrigger": True}},
                {"type": "BreakableWindow",
                 "fields": {"rows": 2, "columns": 5, "pieceMass": 4, "burstSpeed": 6, "pieceLifetime": 3}}]})

    level = {
        "name": f"Level{n}",
        "active": False,
        "note": f"race level {n}: a lap of about {round(lap)} m",
        "components": [{"type": "SceneryScatter", "fields": {"seed": 300 + n}},
                       {"type": "LevelDataRaceModeScript", "fields": {
            "finishCameraTargetPosition": f"{L}/FinishCamera",
            "checkpoints": f"{L}/BotPath",
            "spawnPoint": [f"{L}/Grid/Slot{k}" for k in range(len(slots))],
            "totalAICars": opponents,
            "CameraPosition": f"{L}/CameraPosition",
            "LevelTimer": float(circuit["timer"]),
            "waypoints": [f"{L}/Routes/Route{i}" for i in range(opponents)]}}],
        "children": children}
    return level, lap


# --- Output -------------------------------------------------------------------------------------

def is_point(v):
    """A path point or waypoint: one object with just its anchor, written on one line."""
    return (isinstance(v, dict) and set(v) == {"name", "components"} and len(v["components"]) == 1
            and v["components"][0]["type"] == "TrackAnchor")


def fmt(v, indent=0, width=118):
    flat = json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
    if len(flat) + indent <= width or not isinstance(v, (dict, list)) or not v or is_point(v):
        return flat
    pad = " " * (indent + 2)
    if isinstance(v, dict):
        items = [pad + json.dumps(k) + ": " + fmt(x, indent + 2, width) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "}"
    return "[\n" + ",\n".join(pad + fmt(x, indent + 2, width) for x in v) + "]"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    out = os.path.join(root, "content", "scenes", "SecondMode.json")
    with open(out) as f:
        scene = json.load(f)
    # The level objects are written here; everything else in the scene is kept as it is.
    scene["objects"] = [o for o in scene["objects"] if not re.fullmatch(r"Level\d+", o["name"])]
    levels = []
    for n, circuit in enumerate(LEVELS, start=1):
        obj, lap = level_object(n, circuit)
        levels.append(obj)
        print(f"level {n}: lap {lap:.0f} m, {circuit['opponents']} opponents, {circuit['timer']} s", file=sys.stderr)
    scene["objects"].extend(levels)
    for o in scene["objects"]:
        if o["name"] == "RaceModeIGM":
            o["components"][0]["fields"]["LevlesScript"] = [None] + [f"@Level{n}" for n in range(1, len(LEVELS) + 1)]
    with open(out, "w") as f:
        f.write(fmt(scene) + "\n")


if __name__ == "__main__":
    main()
