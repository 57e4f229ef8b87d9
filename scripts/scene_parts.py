"""Pieces of scene files that the scene generators share: objects and components, the UI
rectangle, a button's clicks (its sound first, then the controller's operations) and writing a
file in the layout of content/ (one-space indent, a final newline)."""

import json
import os


def obj(name, **kw):
    o = {"name": name}
    o.update(kw)
    return o


def comp(type_, **fields):
    return {"type": type_, "fields": fields}


def rect(anchor, size, offset=(0, 0)):
    return comp("UiRect", anchor=list(anchor), offset=list(offset), size=list(size))


def click_sound(back=False):
    # A button that leaves or closes something plays the back sound.
    return {"target": "@ButtonBackSound" if back else "@ButtonClickSound", "component": "AudioSource",
            "operation": "Play"}


def call(controller, operation, arg=None):
    # An operation of the scene's controller, which is an object named after its type.
    c = {"target": "@" + controller, "component": controller, "operation": operation}
    if arg is not None:
        c["arg"] = arg
    return c


def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
