#!/usr/bin/env python3
"""Writes content/scenes/MultiplayerScene.json, the online race's scene, and the networked car
templates in content/templates/multiplayer/.

The sky, the ground, the driving controls and the sounds of the scene are those of
scenes/SecondMode.json; run this again after changing them there. The track is the scene file's
own "Track" object, kept as it is: its segments, laid out by the game when the scene loads
(`MultiplayerCircuit`, placed as the race circuits are), are edited in the scene file.

    python3 scripts/make_multiplayer_scene.py
"""

import copy
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from scene_parts import call, click_sound, comp, write_json  # noqa: E402

ROOT = os.path.dirname(HERE)
SCENES = os.path.join(ROOT, "content", "scenes")
TEMPLATES = os.path.join(ROOT, "content", "templates", "multiplayer")

HEIGHT = 150.0  # the deck of the start straight, …
GRID_AT = 60.0  # … and the grid, metres into it: where the camera waits for the player's car

# The online cars: the garage vehicle each one is built on (vehicles 1, 2 and 3 have none).
CARS = [("the_cometMultiplayer", 0), ("the_missile", 4), ("the_hound", 5), ("the_blaze", 6), ("the_bandit", 7),
        ("the_semi", 8), ("the_tiger", 9), ("the_bison_Monster", 10)]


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
    with open(os.path.join(SCENES, "MultiplayerScene.json")) as f:
        track = next(o for o in json.load(f)["objects"] if o["name"] == "Track")
    sky = copy.deepcopy(second["Sky"])
    sky["components"][0]["fields"]["materials"].append(
        {"name": "GateGlow", "color": [0.1, 0.8, 1.0, 1], "emission": 0.5})
    manager = {"name": "MultiplayerManager",
               "note": "the scene's network view (view 1) belongs to the room's master",
               "components": [
                   {"type": "NetworkView", "fields": {"viewID": 1}},
                   {"type": "MultiplayerManager", "fields": {
                       "chaseCamera": "@MainCamera",
                       "msg": "@Canvas/MsgBackGround/msg",
                       "MsgBackGround": "@Canvas/MsgBackGround",
                       "You_won": "@Canvas/You_won",
                       "You_Lose": "@Canvas/You_Lose",
                       "Pausepanel": "@Canvas/Pausepanel",
                       "blurradial": "@MainCamera/Eye",
                       "mobilebuttons": "@DrivingButtons"}}]}
    main_camera = {"name": "MainCamera", "position": [0, HEIGHT + 10, GRID_AT - 12],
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
    return {"scene": "MultiplayerScene", "objects": objects}


# --- Output -----------------------------------------------------------------------------------

def fmt(v, indent=0, width=118):
    flat = json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
    if len(flat) + indent <= width or not isinstance(v, (dict, list)) or not v:
        return flat
    pad = " " * (indent + 2)
    if isinstance(v, dict):
        items = [pad + json.dumps(k) + ": " + fmt(x, indent + 2, width) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "}"
    return "[\n" + ",\n".join(pad + fmt(x, indent + 2, width) for x in v) + "]"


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
    written = fmt(scene()) + "\n"
    with open(os.path.join(SCENES, "MultiplayerScene.json"), "w") as f:
        f.write(written)
    for name, vehicle in CARS:
        write_json(os.path.join(TEMPLATES, f"{name}.json"), car_template(name, vehicle))


if __name__ == "__main__":
    main()
