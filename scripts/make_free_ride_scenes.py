#!/usr/bin/env python3
"""Writes the two free-ride scenes: "BikeFreeMode" (the ride from the start, on the bike level
flow, ending in the way into the city) and "Scene Day Bike" (the city, built at load by its
CityBuilder from the few numbers below). The panels of the ride from the start are those of
scenes/BikeMode.json; run this again after changing them there."""
import copy
import json
import math
import os

from scene_parts import call, click_sound, comp, obj, rect, write_json

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'content', 'scenes')

# --- BikeFreeMode -----------------------------------------------------------------------------

# A long open course high over the ground: wide, railed, two climbs and drops, sweeping curves.
COURSE = [
    {"kind": "straight", "length": 110, "rails": True},
    {"kind": "curve", "angle": 45, "radius": 110, "rails": True},
    {"kind": "straight", "length": 90, "rails": True},
    {"kind": "ramp", "length": 70, "rise": 4, "material": "BikeRamp", "rails": True},
    {"kind": "straight", "length": 80, "rails": True},
    {"kind": "curve", "angle": -90, "radius": 95, "rails": True},
    {"kind": "straight", "length": 120, "rails": True},
    {"kind": "ramp", "length": 70, "rise": -4, "material": "BikeRamp", "rails": True},
    {"kind": "straight", "length": 90, "rails": True},
    {"kind": "curve", "angle": 45, "radius": 110, "rails": True},
    {"kind": "straight", "length": 160, "rails": True},
    {"kind": "wall", "length": 1, "height": 3},
]
LEVEL_SLOTS = 12  # the ride serves whatever level number the store holds (0 … 11)


def anchor(segment, along, offset, follow=True):
    f = {"track": "@Ride/Track", "segment": segment, "along": along, "offset": offset}
    if not follow:
        f["followSlope"] = False
    return {"type": "TrackAnchor", "fields": f}


def path_points():
    pts = []
    for i, s in enumerate(COURSE[:-1]):
        steps = [0.0, 0.25, 0.5, 0.75] if s["kind"] == "curve" else [0.0, 0.5]
        if i == 0:
            steps = [0.15, 0.5]
        pts += [(i, a) for a in steps]
    last = len(COURSE) - 2
    pts += [(last, 0.97)]  # past the way into the city: never passed
    return pts


GATE_SPACING = 150.0  # metres of course between two real gates


def segment_length(s):
    if s["kind"] == "curve":
        return math.radians(abs(s["angle"])) * s["radius"]
    return s.get("length", 0.0) if s["kind"] != "wall" else 0.0


def real_gates(pts):
    """The gates among the path points: the points are dense (respawn places, the bot's route),
    a gate stands at one of them every GATE_SPACING metres. Gate k is passed at point k + 1."""
    starts = [0.0]
    for s in COURSE:
        starts.append(starts[-1] + segment_length(s))
    dist = [starts[s] + a * segment_length(COURSE[s]) for s, a in pts]
    keep, last = [], dist[0]
    for k in range(len(pts) - 2):
        if dist[k + 1] - last >= GATE_SPACING:
            keep.append(k)
            last = dist[k + 1]
    return keep


def ride_object():
    pts = path_points()
    points = [{"name": "P%d" % k, "components": [anchor(s, a, [0, 0.6, 0])]} for k, (s, a) in enumerate(pts)]
    keep = real_gates(pts)
    gates = [{"name": "Gate%d" % k, "scale": [14.6, 0.5, 0.25],
              "components": [anchor(*pts[k + 1], [0, 4.8, 0]),
                             {"type": "MeshRenderer", "fields": {"mesh": "box", "color": [0.95, 0.75, 0.1, 1]}},
                             {"type": "TrackArch", "fields": {"style": "gate", "width": 14.6, "height": 5.05,
                                                              "base": -4.8}}]}
             for k in keep]
    last = len(COURSE) - 2
    city_gate = {"name": "MoveToCity", "components": [
        anchor(last, 0.85, [0, 0, 0]),
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [15.0, 6, 3], "center": [0, 3, 0]}}],
        "children": [
            {"name": "ArchLeft", "position": [-7.6, 4, 0], "scale": [0.8, 8, 0.8],
             "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": [0.2, 0.6, 0.9, 1]}}]},
            {"name": "ArchRight", "position": [7.6, 4, 0], "scale": [0.8, 8, 0.8],
             "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": [0.2, 0.6, 0.9, 1]}}]},
            {"name": "ArchTop", "position": [0, 8.4, 0], "scale": [16, 1.2, 0.8],
             "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": [0.2, 0.6, 0.9, 1]}}]}]}
    return {
        "name": "Ride", "tag": "level", "active": False,
        "note": "the ride from the start: one course for every level number; it ends in the way into the city",
        "components": [{"type": "SceneryScatter", "fields": {"seed": 200}}, {"type": "LevelDataScript", "fields": {
            "finishCameraTargetPosition": "@Ride/FinishCamera", "checkpoints": "@Ride/BotPath",
            "spawnPoint": "@Ride/SpawnPoint",
            "CheckPointsArea": ["@Ride/Gates/Gate%d" % k if k in keep else None for k in range(len(pts) - 2)],
            "CameraPosition": "@Ride/CameraPosition", "LevelTimer": 0.0}}],
        "children": [
            {"name": "Track", "position": [0, 30.0, 0], "components": [{"type": "TrackBuilder", "fields": {
                "segments": COURSE, "width": 14.0, "material": "TrackDeck", "railMaterial": "TrackRail",
                "endWallMaterial": "TrackEndWall"}}]},
            {"name": "SpawnPoint", "components": [
                anchor(0, 0.05, [0, 0.3, 0]),
                {"type": "TrackArch", "fields": {"style": "start", "width": 15.0, "height": 7}}]},
            {"name": "BotPath", "note": "the ride's path points in order; the rider's progress and the driving bot follow them",
             "children": points},
            {"name": "Gates", "children": gates},
            {"name": "KillZone", "tag": "collider", "position": [0, 12.0, 300],
             "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [4000, 10, 4000]}}]},
            {"name": "ShowAd", "components": [anchor(5, 0.5, [0, 0, 0]),
                                              {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [15.0, 5, 2],
                                                                                 "center": [0, 2.5, 0]}}]},
            city_gate,
            {"name": "IntroRoute", "children": [
                {"name": "R0", "components": [anchor(0, 0.0, [0, 14, -22], False)]},
                {"name": "R1", "components": [anchor(3, 0.5, [25, 20, 0], False)]},
                {"name": "R2", "components": [anchor(6, 0.5, [-25, 20, 0], False)]},
                {"name": "R3", "components": [anchor(10, 0.8, [0, 16, 0], False)]}]},
            {"name": "CameraPosition", "components": [
                anchor(0, 0.0, [0, 14, -22], False),
                {"type": "pathFollow", "fields": {"PathGroup": "@Ride/IntroRoute", "RestartingPoint": 0,
                                                  "movingSpeed": 60, "damping": 2.5, "DistanceFrompoint": 6}}]},
            {"name": "FinishCamera", "components": [anchor(last, 0.75, [12, 6, 0])]}]}


def without_replay(o):
    """The ride from the start is no level run: it records nothing, so its panels have no REPLAY."""
    o["children"] = [without_replay(c) for c in o.get("children", []) if c["name"] != "ReplayBtn"]
    if not o["children"]:
        del o["children"]
    return o


def bike_free_mode():
    bike = json.load(open(os.path.join(ROOT, 'BikeMode.json')))
    objects = [without_replay(copy.deepcopy(o)) for o in bike["objects"] if o.get("tag") != "level"]
    for o in objects:
        if o["name"] == "BikeModeManager":
            f = o["components"][0]["fields"]
            f["LevlesScript"] = ["@Ride"] * LEVEL_SLOTS
            f["PlayerBikes"] = ["bike/PlayerBike0"] * LEVEL_SLOTS
        if o["name"] == "Ground":
            o["position"] = [0, 0, 500]
    objects.append(ride_object())
    return {"scene": "BikeFreeMode", "objects": objects}


# --- Scene Day Bike ------------------------------------------------------------------------------

CITY = {"seed": 7, "blocksX": 12, "blocksZ": 12, "blockSize": 72, "streetWidth": 16, "sidewalk": 4,
        "minFloors": 2, "maxFloors": 16, "floorHeight": 3.2, "parks": 5, "ramps": 14, "margin": 40,
        "route": 400, "routeFrom": "@Bike", "routeLane": 4.0}
START = [-172.0, 0.3, -10.0]  # the right-hand lane of a street along +z, 45 m before one of its ramps


def button(name, anchor_, size, sprite, label, ops, back=False):
    return obj(name, components=[rect(anchor_, size), comp("Image", sprite=sprite),
                                 comp("Button", onClick=[click_sound(back)] + ops)],
               children=[obj("Label", components=[rect((0.5, 0.5), (0, 0)),
                                                  comp("Text", text=label, fontSize=22)])])


def op(operation, arg=None):
    return call("GameManagerSceneDayBike", operation, arg)


def city_canvas(bike_canvas):
    keep = {c["name"]: copy.deepcopy(c) for c in bike_canvas["children"]}
    pause_btn = copy.deepcopy(keep["PauseBtn"])
    pause_btn["components"][2]["fields"]["onClick"][1] = op("PauseButton", "@Canvas/PausePanel")
    panel = copy.deepcopy(keep["PausePanel"])
    panel["children"] = [panel["children"][0],
                         button("ResumeBtn", [0.5, 0.62], [280, 70], "button_resumebtn", "RESUME",
                                [op("ResumeButton", "@Canvas/PausePanel")]),
                         button("RestartBtn", [0.3, 0.36], [220, 64], "button_restartbtn", "RESTART",
                                [op("RestartLevel")]),
                         button("HomeBtn", [0.7, 0.36], [220, 64], "button_homebtn", "HOME",
                                [op("LoadScene", "MainMenu")], back=True)]
    rate = copy.deepcopy(keep["rateUs"])
    rate["children"] = [rate["children"][0],
                        button("RateBtn", [0.3, 0.3], [240, 70], "button_ratebtn", "RATE",
                               [op("rateUS"), op("DeactivatePanel", "@Canvas/rateUs")]),
                        button("LaterBtn", [0.7, 0.3], [240, 70], "button_laterbtn", "LATER",
                               [op("DeactivatePanel", "@Canvas/rateUs")], back=True)]
    hud = copy.deepcopy(keep["HUD"])  # the speedometer only: the city shows no timer
    hud["children"] = [c for c in hud["children"] if c["name"] not in ("TimerBack", "TimeShow")]
    return {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        hud, keep["DrivingControls"], pause_btn, panel, keep["ShowAdAfter3Sec"], rate, keep["loadingScreen"]]}


def scene_day_bike():
    bike = json.load(open(os.path.join(ROOT, 'BikeMode.json')))
    by_name = {o["name"]: o for o in bike["objects"]}
    sky = copy.deepcopy(by_name["Sky"])
    sky["components"][1]["fields"]["material"] = "StuntSkyClear"
    objects = [
        {"name": "GameManagerSceneDayBike", "components": [{"type": "GameManagerSceneDayBike", "fields": {
            "rateUs": "@Canvas/rateUs", "loadingScreen": "@Canvas/loadingScreen",
            "ShowAdAfter3Sec": "@Canvas/ShowAdAfter3Sec"}}]},
        {"name": "City", "note": "the whole city is laid out at load from these numbers",
         "components": [{"type": "CityBuilder", "fields": CITY}]},
        {"name": "Bike", "template": "bikes/Bike0", "position": START, "components": [
            {"type": "FreeRideRider", "fields": {"fallHeight": -4.0}},
            {"type": "DrivingBot", "enabled": False, "fields": {"cruiseSpeed": 65}}]},
        {"name": "FollowCamera", "position": [START[0], 3, START[2] - 7], "components": [
            {"type": "BikeFollowCamera", "fields": {"target": "@Bike", "distance": 5.5, "height": 2.2}}],
         "children": [{"name": "Eye", "components": [
             {"type": "Camera", "fields": {"fieldOfView": 62, "nearClip": 0.3, "farClip": 900}}]}]},
        {"name": "Sun", "rotation": [48, -30, 0], "components": [
            {"type": "Light", "fields": {"intensity": 1.1, "ambient": 0.45}}]},
        sky,
        copy.deepcopy(by_name["DrivingButtons"]),
        copy.deepcopy(by_name["BackGroundMusic"]),
        copy.deepcopy(by_name["ButtonClickSound"]),
        copy.deepcopy(by_name["ButtonBackSound"]),
        copy.deepcopy(by_name["BackKeyPause"]),  # the city's pause button and resume button bear the same names
        copy.deepcopy(by_name["RectangleBannerAd_aa"]),
        city_canvas(by_name["Canvas"]),
    ]
    return {"scene": "Scene Day Bike", "objects": objects}


def write(name, scene):
    write_json(os.path.join(ROOT, name + '.json'), scene)


if __name__ == '__main__':
    write('BikeFreeMode', bike_free_mode())
    write('Scene Day Bike', scene_day_bike())
