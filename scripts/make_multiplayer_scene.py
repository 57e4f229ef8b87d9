#!/usr/bin/env python3
"""Writes content/scenes/MultiplayerScene.json, the online race's track, and the networked car
templates in content/templates/multiplayer/.

The circuit is a short list of segments below, walked as the game lays out the race scene's
circuits (scripts/race_circuit.py), so it looks like a race circuit: the start-and-finish straight
runs from (0, 150, 0) along +Z, the finish line 30 m into it and the two cars' grid 30 m beyond,
so a race is one lap from the grid round to the line. The sky, the ground, the driving controls
and the sounds are those of scenes/SecondMode.json; run this again after changing them there.

    python3 scripts/make_multiplayer_scene.py
"""

import copy
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import race_circuit as race  # noqa: E402
from scene_parts import call, click_sound, comp, write_json  # noqa: E402

ROOT = os.path.dirname(HERE)
SCENES = os.path.join(ROOT, "content", "scenes")
TEMPLATES = os.path.join(ROOT, "content", "templates", "multiplayer")

L = "@Track"
SPAWN_LANES = [-3.5, 3.5]  # the master's car on the left of the grid, the other's on the right
# A compact circuit, about a 20 s lap for the driving bot: a long start straight, a hairpin-free
# rectangle with a kink on the back straight, the glass gate and the camera corner.
SEGMENTS = [("S", 200), ("C", 90, 50), ("S", "free"), ("C", 90, 50), ("S", 60), ("C", -30, 80), ("C", 30, 80),
            ("S", "free"), ("C", 90, 50), ("S", 40), ("C", 90, 50)]
WINDOW = (7, 0.5)        # segment, share along it
CAMERA_CORNER = 8        # the curve the second camera watches
GATE_EVERY = 3           # a checkpoint gate over every third path point

# The online cars: the garage vehicle each one is built on (vehicles 1, 2 and 3 have none).
CARS = [("the_cometMultiplayer", 0), ("the_missile", 4), ("the_hound", 5), ("the_blaze", 6), ("the_bandit", 7),
        ("the_semi", 8), ("the_tiger", 9), ("the_bison_Monster", 10)]


def anchor(segment, along, offset, rotation=None, follow=True):
    a = race.anchor(0, segment, along, offset, rotation, follow)
    a["fields"]["track"] = f"{L}/Deck"
    return a


def ui(name, anchor_at, size, components=(), children=(), active=True, offset=(0, 0)):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = [{"type": "UiRect", "fields": {"anchor": list(anchor_at), "offset": list(offset),
                                                     "size": list(size)}}] + list(components)
    if children:
        o["children"] = list(children)
    return o


def text(value, size, color=(1, 1, 1, 1)):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "color": list(color)}}


def image(sprite=None, color=None):
    f = {}
    if sprite:
        f["sprite"] = sprite
    if color:
        f["color"] = list(color)
    return {"type": "Image", "fields": f}


def button(*calls):
    return comp("Button", onClick=[click_sound()] + [call("MultiplayerManager", op, arg) for op, arg in calls])


def label(value, size=22):
    return ui("Label", (0.5, 0.5), (0, 0), [text(value, size)])


# --- The track --------------------------------------------------------------------------------

def track_object():
    segments = race.close(SEGMENTS)
    frames = race.check(0, segments)
    s0 = segments[0][1]
    lap = sum(race.length_of(s) for s in segments)

    deck = {"name": "Deck", "position": [0, race.HEIGHT, 0], "components": [{
        "type": "TrackBuilder", "fields": {
            "segments": [race.segment_json(s) for s in segments], "width": race.WIDTH,
            "material": "RaceDeck", "railMaterial": "RaceRail"}}]}

    spawns = [{"name": f"Spawn{k}", "components": [anchor(0, race.GRID_AT / s0, [x, 0.3, 0])]}
              for k, x in enumerate(SPAWN_LANES)]

    pts = race.samples(segments, (0, (race.GRID_AT + 5) / s0), (0, (race.LINE_AT + 10) / s0), 40.0, 15.0, 20.0)
    path = {"name": "BotPath", "note": "the cars' path (respawn and checkpoints); the driving bot follows it too",
            "children": [{"name": f"P{k}", "components": [anchor(seg, a, [0, 0.6, 0])]}
                         for k, (seg, a) in enumerate(pts)]}

    # Marker k belongs to path point k + 1 and goes when a car gets there; only some points have one.
    gates, markers = [], []
    for k in range(1, len(pts)):
        if k % GATE_EVERY:
            markers.append(None)
            continue
        seg, a = pts[k]
        name = f"Gate{k - 1}"
        gates.append({"name": name, "scale": [race.WIDTH * 0.55, 0.8, 0.3],
                      "components": [anchor(seg, a, [0, 6.2, 0]),
                                     {"type": "MeshRenderer", "fields": {"mesh": "box", "material": "GateGlow"}}]})
        markers.append(f"{L}/Gates/{name}")

    finish = {
        "name": "FinishLine", "tag": "finish",
        "components": [
            anchor(0, race.LINE_AT / s0, [0, 0, 0]),
            {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [race.WIDTH + 1, 5, 2], "center": [0, 2.5, 0]}}],
        "children": [
            race.box("Stripe", [0, 0.03, 0], [race.WIDTH, 0.06, 1.6], material="FinishChecker", shadows=False),
            race.box("PostL", [-(race.WIDTH / 2 + 1), 4, 0], [0.6, 8, 0.6], material="Gantry"),
            race.box("PostR", [race.WIDTH / 2 + 1, 4, 0], [0.6, 8, 0.6], material="Gantry"),
            race.box("Banner", [0, 7.6, 0], [race.WIDTH + 2.6, 1.6, 0.4], material="FinishChecker")]}

    xs = [f[0] for f in frames]
    zs = [f[2] for f in frames]
    low = race.HEIGHT + min(f[1] for f in frames)
    cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
    respawn = {"name": "RespawnZone", "tag": "collider",
               "position": [round(cx, 1), round(low - 35, 1), round(cz, 1)],
               "components": [{"type": "BoxCollider", "fields": {
                   "isTrigger": True, "size": [round(max(xs) - min(xs) + 600), 10, round(max(zs) - min(zs) + 600)]}}]}

    # The camera corner: entering it the view cuts to a camera outside the bend, leaving it cuts back.
    corner = CAMERA_CORNER
    volume = {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [race.WIDTH + 2, 8, 4], "center": [0, 4, 0]}}
    cameras = [
        {"name": "CameraController", "components": [anchor(corner, 0.05, [0, 0, 0]), copy.deepcopy(volume)]},
        {"name": "CameraController2", "components": [anchor(corner + 1, 0.6, [0, 0, 0]), copy.deepcopy(volume)]},
        {"name": "SecondCam", "active": False, "note": "watches the camera corner from outside the bend",
         "components": [anchor(corner, 0.5, [-60, 14, 0], [12, 90, 0], follow=False),
                        {"type": "Camera", "fields": {"fieldOfView": 55, "nearClip": 0.3, "farClip": 600, "depth": 1}}]},
    ]

    seg, along = WINDOW
    window = {
        "name": "Window", "scale": [race.WIDTH, 6, 0.3],
        "components": [
            anchor(seg, along, [0, 3, 0]),
            {"type": "MeshRenderer", "fields": {"mesh": "box", "material": "Glass"}},
            {"type": "BoxCollider", "fields": {"isTrigger": True}},
            {"type": "BreakableWindow",
             "fields": {"rows": 2, "columns": 5, "pieceMass": 4, "burstSpeed": 6, "pieceLifetime": 3}}]}

    pillars = []
    for i, s in enumerate(segments):
        if s[0] == "C" or s[1] < 50:
            continue
        fy = frames[i][1]
        for a in ([0.5] if s[1] < 150 else [0.25, 0.75]):
            pillars.append({"name": f"Pillar{len(pillars)}", "scale": [3, race.HEIGHT + fy - 1.5, 3],
                            "components": [anchor(i, a, [0, -(race.HEIGHT + fy) / 2 - 0.75, 0], follow=False),
                                           {"type": "MeshRenderer", "fields": {"mesh": "cylinder", "material": "Pillar"}}]})

    track = {
        "name": "Track", "note": f"the online race's circuit: a lap of about {round(lap)} m",
        "components": [{"type": "LevelDataScript", "fields": {
            "finishCameraTargetPosition": f"{L}/FinishLine",
            "checkpoints": f"{L}/BotPath",
            "spawnPoint": f"{L}/Spawns/Spawn0",
            "CheckPointsArea": markers}}],
        "children": [deck, {"name": "Spawns", "children": spawns}, path, {"name": "Gates", "children": gates},
                     finish, respawn] + cameras + [window, {"name": "Supports", "children": pillars}]}
    return track, lap, len(pts)


# --- The screen -------------------------------------------------------------------------------

def canvas(race_canvas):
    kept = {c["name"]: c for c in race_canvas["children"]}
    hud = copy.deepcopy(kept["HUD"])
    hud["children"] = [c for c in hud["children"] if c["name"] == "Speedometer"]
    panel_fill = (0.05, 0.07, 0.12, 0.92)
    result = lambda name, title, colour, info: ui(  # noqa: E731
        name, (0.5, 0.55), (640, 300), [image("panel_dim", panel_fill)],
        [ui("Title", (0.5, 0.68), (600, 70), [text(title, 56, colour)]),
         ui("Info", (0.5, 0.3), (600, 40), [text(info, 26)])], active=False)
    return {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        hud,
        copy.deepcopy(kept["DrivingControls"]),
        ui("MsgBackGround", (0.5, 0.78), (560, 96), [image("panel", (0.04, 0.05, 0.1, 0.88))], [
            ui("msg", (0.5, 0.5), (540, 80), [text("", 44)])]),
        ui("PauseBtn", (0.96, 0.93), (70, 70), [image("pause"), button(("PausingGame", None))]),
        ui("RearView", (0.06, 0.93), (110, 56), children=[
            ui("BackCamBtn", (0.5, 0.5), (110, 56), [image("button_view"), button(
                ("ShowBackCamera", None), ("DeactivatePanel", "@Canvas/RearView/BackCamBtn"),
                ("ActivatePanel", "@Canvas/RearView/FrontCamBtn"))], [label("REAR", 20)]),
            ui("FrontCamBtn", (0.5, 0.5), (110, 56), [image("button_view"), button(
                ("ShowFrontCamera", None), ("DeactivatePanel", "@Canvas/RearView/FrontCamBtn"),
                ("ActivatePanel", "@Canvas/RearView/BackCamBtn"))], [label("FRONT", 20)], active=False)]),
        ui("Nitro", (0.92, 0.42), (120, 64), children=[
            ui("NitroBtn", (0.5, 0.5), (120, 64), [image("button", (0.1, 0.45, 0.9, 1)), button(
                ("UseNitro", None), ("DeactivatePanel", "@Canvas/Nitro/NitroBtn"),
                ("ActivatePanel", "@Canvas/Nitro/NitroStopBtn"))], [label("NITRO")]),
            ui("NitroStopBtn", (0.5, 0.5), (120, 64), [image("button", (0.85, 0.3, 0.1, 1)), button(
                ("UseNitroStop", None), ("DeactivatePanel", "@Canvas/Nitro/NitroStopBtn"),
                ("ActivatePanel", "@Canvas/Nitro/NitroBtn"))], [label("STOP")], active=False)]),
        result("You_won", "YOU WON!", (1.0, 0.85, 0.25, 1), "First over the line. Back to the menu in a moment."),
        result("You_Lose", "YOU LOSE", (1.0, 0.55, 0.45, 1), "Your rival was first. Back to the menu in a moment."),
        ui("Pausepanel", (0.5, 0.5), (760, 420), [image("panel_dim", panel_fill)], [
            ui("Title", (0.5, 0.8), (600, 60), [text("PAUSED", 44)]),
            ui("Info", (0.5, 0.62), (660, 40), [text("The race goes on for your rival.", 24)]),
            ui("ResumeBtn", (0.5, 0.36), (280, 70), [image("button_resumebtn"), button(("Resume", None))],
               [label("RESUME")])], active=False),
    ]}


def scene():
    with open(os.path.join(SCENES, "SecondMode.json")) as f:
        second = {o["name"]: o for o in json.load(f)["objects"]}
    track, lap, points = track_object()
    sky = copy.deepcopy(second["Sky"])
    sky["components"][0]["fields"]["materials"].append(
        {"name": "GateGlow", "color": [0.1, 0.8, 1.0, 1], "emission": 0.5})
    manager = {"name": "MultiplayerManager",
               "note": "the scene's network view (view 1) belongs to the room's master",
               "components": [
                   {"type": "NetworkView", "fields": {"viewID": 1}},
                   {"type": "MultiplayerManager", "fields": {
                       "SpawnPoints": [f"{L}/Spawns/Spawn0", f"{L}/Spawns/Spawn1"],
                       "chaseCamera": "@MainCamera",
                       "msg": "@Canvas/MsgBackGround/msg",
                       "MsgBackGround": "@Canvas/MsgBackGround",
                       "You_won": "@Canvas/You_won",
                       "You_Lose": "@Canvas/You_Lose",
                       "Pausepanel": "@Canvas/Pausepanel",
                       "blurradial": "@MainCamera/Eye",
                       "mobilebuttons": "@DrivingButtons"}}]}
    main_camera = {"name": "MainCamera", "position": [0, race.HEIGHT + 10, race.GRID_AT - 12],
                   "components": [{"type": "ChaseCamera", "fields": {"distance": 5, "height": 2.6}}],
                   "children": [{"name": "Eye", "components": [
                       {"type": "Camera", "fields": {"fieldOfView": 60, "nearClip": 0.3, "farClip": 600}},
                       {"type": "RadialBlur", "enabled": False}]}]}
    back_key = {"name": "BackKeyPause", "note": "Escape pauses this client's race and resumes it from the pause panel",
                "components": [{"type": "BackKeyPause", "fields": {
                    "pauseButton": "@Canvas/PauseBtn", "resumeButton": "@Canvas/Pausepanel/ResumeBtn"}}]}
    objects = [manager, main_camera, copy.deepcopy(second["Sun"]), sky, copy.deepcopy(second["Ground"]),
               copy.deepcopy(second["GroundCollider"]), copy.deepcopy(second["DrivingButtons"]),
               copy.deepcopy(second["BackGroundMusic"]), copy.deepcopy(second["ButtonClickSound"]),
               copy.deepcopy(second["ButtonBackSound"]), back_key, canvas(second["Canvas"]), track]
    print(f"MultiplayerScene: lap {lap:.0f} m, {points} path points", file=sys.stderr)
    return {"scene": "MultiplayerScene", "objects": objects}


# --- The networked cars -----------------------------------------------------------------------

def car_template(name, vehicle):
    return {"template": f"multiplayer/{name}", "object": {
        "name": name,
        "template": f"vehicles/Vehicle{vehicle}",
        "note": f"the online car of garage vehicle {vehicle}; the other player's copy follows this one's states",
        "components": [
            {"type": "NetworkView"},
            {"type": "MultiPlayerRaceScript", "fields": {
                "DstanceFromPoint": 12.0, "CHeckPointImage": f"@{name}/CHeckPointImage",
                "BackCam": f"@{name}/BackCam"}}],
        "children": [
            {"name": "BackCam", "active": False, "note": "the rear view, shown instead of the chase camera when asked for",
             "position": [0, 2.3, -0.6], "rotation": [8, 180, 0],
             "components": [{"type": "Camera", "fields": {"fieldOfView": 65, "nearClip": 0.3, "farClip": 600,
                                                          "depth": 1}}]},
            {"name": "CHeckPointImage", "active": False,
             "note": "a glowing chevron over the roof, for 2 s at each path point",
             "position": [0, 2.6, 0], "rotation": [0, 0, 0], "scale": [1.2, 0.35, 0.9],
             "components": [{"type": "MeshRenderer", "fields": {
                 "mesh": "wedge", "color": [0.2, 1.0, 0.45, 1], "castShadows": False}}]}]}}


def main():
    with open(os.path.join(SCENES, "MultiplayerScene.json"), "w") as f:
        f.write(race.fmt(scene()) + "\n")
    for name, vehicle in CARS:
        write_json(os.path.join(TEMPLATES, f"{name}.json"), car_template(name, vehicle))


if __name__ == "__main__":
    main()
