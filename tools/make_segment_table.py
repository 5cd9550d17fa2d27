#!/usr/bin/env python3
"""Writes the simulation's segment table, segment_table.cpp in the build
folder (the build runs this whenever a segment file or their list
changes): the collision areas of the level segments (the files the
"fields" list of assets/pages/main_page.json names), in that order, as the
simulation needs them and nothing else (no pictures). The simulation then
carries its levels itself: a replay runs where the game's asset folder is
not (the service, the browser build's replay check under node).

Every number is the float the game's asset reader makes of the file's
number (the nearest double, then the nearest float), written as a hex
float literal, so the table holds exactly the values the game builds its
segments from. A test (tests/play/replay_test.cpp) builds each segment
both ways and compares every collider.

Segment files use a small part of the asset format; anything else here
(nested colliders, an inactive node, a collider offset, an area that is
not a collider) stops the script rather than being left out silently.

Usage: tools/make_segment_table.py OUT.cpp [--assets DIR] [--depends]
(--depends prints the files it reads, one a line, and writes nothing).
"""

import json
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
NODE_KEYS = {"name", "position", "z", "rotation", "scale", "sprite", "collider", "children", "areas"}


def f32(value):
    """The float the asset reader makes of a JSON number, as a C++ literal."""
    x = struct.unpack("<f", struct.pack("<f", float(value)))[0]
    if x == 0:
        return "-0.0f" if str(x).startswith("-") else "0.0f"
    mantissa, exponent = x.hex().split("p")
    return mantissa.rstrip("0").rstrip(".") + "p" + exponent + "f"


def fail(path, why):
    sys.exit(f"make_segment_table: {path}: {why}")


def transform(node):
    p = node.get("position", [0, 0])
    s = node.get("scale", [1, 1])
    return [p[0], p[1], node.get("z", 0), node.get("rotation", 0), s[0], s[1]]


def segment(path):
    with open(path) as f:
        root = json.load(f)
    for key in root:
        if key not in NODE_KEYS:
            fail(path, f"key {key!r} is not read here")
    if "collider" in root or "sprite" in root:
        fail(path, "the root has a collider or a sprite")
    areas = []
    points = []
    for i, c in enumerate(root.get("children", [])):
        where = f"children[{i}]"
        for key in c:
            if key not in NODE_KEYS - {"areas"}:
                fail(path, f"{where}: key {key!r} is not read here")
        if "collider" not in c:
            if "children" in c:
                fail(path, f"{where}: children under a picture")
            continue
        if "children" in c:
            fail(path, f"{where}: a collider with children")
        col = c["collider"]
        if set(col) - {"box", "circle", "polygon"} or len(col) != 1:
            fail(path, f"{where}: collider {col!r} is not read here")
        area = {"name": c.get("name", "node"), "t": transform(c), "first": 0, "count": 0}
        if "box" in col:
            area["kind"], area["size"] = "kBox", col["box"]
        elif "circle" in col:
            area["kind"], area["size"] = "kCircle", [col["circle"], 0]
        else:
            area["kind"], area["size"] = "kPolygon", [0, 0]
            area["first"], area["count"] = len(points), len(col["polygon"])
            points.extend(col["polygon"])
        areas.append(area)
    names = [a["name"] for a in areas]
    if len(set(names)) != len(names):
        fail(path, "two colliders of the same name")
    order = []
    for name in root.get("areas", []):
        if name not in names:
            fail(path, f"area {name!r} is not a collider")
        order.append(names.index(name))
    return {"name": root["name"], "t": transform(root), "areas": areas, "points": points,
            "order": order}


def segment_files(assets):
    with open(os.path.join(assets, "pages", "main_page.json")) as f:
        return [os.path.join(assets, name) for name in json.load(f)["fields"]]


def table(assets):
    segments = [segment(path) for path in segment_files(assets)]
    out = [
        "// Written by tools/make_segment_table.py from the segment files at build time.",
        "#include \"play/segment_table.h\"",
        "",
        "// clang-format off",
        "namespace {",
        "",
    ]
    for k, s in enumerate(segments):
        out.append(f"constexpr SegmentArea kAreas{k}[] = {{")
        for a in s["areas"]:
            t = ", ".join(f32(v) for v in a["t"])
            size = ", ".join(f32(v) for v in a["size"])
            out.append(f"    {{\"{a['name']}\", {{{t}}}, SegmentArea::{a['kind']}, {{{size}}}, "
                       f"{a['first']}, {a['count']}}},")
        out.append("};")
        pts = ", ".join(f"{{{f32(p[0])}, {f32(p[1])}}}" for p in s["points"]) or "{0.0f, 0.0f}"
        out.append(f"constexpr SegmentPoint kPoints{k}[] = {{{pts}}};")
        out.append(f"constexpr int kOrder{k}[] = {{{', '.join(map(str, s['order'])) or '0'}}};")
        out.append("")
    out.append("}  // namespace")
    out.append("")
    out.append("const SegmentLayout kSegmentLayouts[] = {")
    for k, s in enumerate(segments):
        t = ", ".join(f32(v) for v in s["t"])
        out.append(f"    {{\"{s['name']}\", {{{t}}}, kAreas{k}, {len(s['areas'])}, kPoints{k}, "
                   f"kOrder{k}, {len(s['order'])}}},")
    out.append("};")
    out.append(f"const int kSegmentLayoutCount = {len(segments)};")
    out.append("// clang-format on")
    return "\n".join(out) + "\n"


def main():
    args = sys.argv[1:]
    assets = ASSETS
    if "--assets" in args:
        i = args.index("--assets")
        if i + 1 >= len(args):
            sys.exit("make_segment_table: --assets needs a folder")
        assets = args[i + 1]
        del args[i:i + 2]
    if "--depends" in args:
        args.remove("--depends")
        print(os.path.join(assets, "pages", "main_page.json"))
        for path in segment_files(assets):
            print(path)
        return
    if len(args) != 1:
        sys.exit("usage: tools/make_segment_table.py OUT.cpp [--assets DIR] [--depends]")
    out = args[0]
    text = table(assets)
    old = open(out).read() if os.path.exists(out) else ""
    # An unchanged table keeps its time stamp: nothing recompiles.
    if old != text:
        with open(out, "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
