"""The walk round a circuit's segments, for the scripts that write scenes with a circuit in them.

The race scene's circuits are laid out by the game itself when a level is played
(`RaceCircuit`, with `CircuitLayout`'s walk); the online race's track
(scripts/make_multiplayer_scene.py) is still written out as a scene file, placed with the same
walk and the same numbers as those circuits: the start-and-finish straight runs from (0, 150, 0)
along +Z, 24 m wide, the finish line 30 m into it and the grid 30 m beyond.

Segments: ("S", length) straight, ("R", length, rise) ramp, ("C", angle, radius) curve (positive
turns right). A straight given as ("S", "free") gets the length that closes the circuit; a
circuit has two, on headings that are not parallel.
"""

import json
import math

HEIGHT = 150.0      # deck height of the start straight
WIDTH = 24.0        # deck width of every circuit
LINE_AT = 30.0      # metres into the start straight: the finish line
GRID_AT = 60.0      # metres into the start straight: the grid (cars' middles)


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


# --- Scene objects ----------------------------------------------------------------------------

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



# --- Output -----------------------------------------------------------------------------------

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
