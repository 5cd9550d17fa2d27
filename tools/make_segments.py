#!/usr/bin/env python3
"""Writes the level segments of a run, the files that the "fields" list of
assets/pages/main_page.json names (segments/field00.json, ...), in the
game's asset format: design units, y down,
positions relative to the segment's centre. The play page lays segment k
with its centre at design (400 + 800 k, 240), so local x = design x - 400
of the segment's first screen and local y = design y - 240.

Each segment below is a short readable description:
  anchors  (x, y, kind) in stage coordinates of the segment (x 0..800,
           y 0..480 down): what the ropes catch. Kinds: "block" (a box),
           "peg" (a circle), "diamond" (a polygon), "bar" (a wide box).
  ground   (left, right) spans of ground along the bottom (top at y 440),
           "deep" when it is the ground the figure starts on.
  pillars  (x, bottom) slate columns hanging from the top edge down to y
           bottom (solid, and ropes stick to them too).
  deco     (x, texture) decoration standing on the ground line or in the sky.

How they join: every segment starts and ends with ground at both edges
(x 0..40 and 760..800) except where a pit runs over the edge on purpose
(never in the first eight), and the anchors of neighbouring segments are
at most the segment's own spacing apart across the joint.

Why the figure can pass: a rope flies 18 units a step and is tested at its
first 14 positions, so it catches what lies within about 250 units of the
hand. Anchors hang in the sky band (y 70..230), never more than 230 apart,
so from under one anchor the next is always in reach.

Difficulty over the cycle: the spacing grows from 150 to 225, anchors turn
from big blocks into diamonds and small pegs, their heights vary more, the
ground gets pits and the pits get wider, and pillars stand in the way. It
grows with the segment's own number up to segment HARDEST and stays there,
so a segment's layout does not depend on how many there are.

The list is the one place that says how many segments a run has: to add
one, name its file in the list and run this again. It writes the new file
and leaves every file whose content is already right as it is (not even
rewritten).

Usage: tools/make_segments.py [--assets DIR]   (default: the repository's assets/)
"""
import argparse
import json
import os
import re

# The segment from which the difficulty stays at its highest.
HARDEST = 23
GROUND_TOP = 400

# Texture names of the art (docs/ART.md); None draws flat colours.
TEXTURES = True

COLORS = {
    "anchor": "#f6b93b",
    "ground": "#5cb85c",
    "soil": "#8c5a3a",
    "pillar": "#56617c",
    "deco": "#3f82ad",
}


def sprite(size, texture, color, layer, order):
    s = {"size": size, "layer": layer, "order": order}
    if TEXTURES and texture:
        s["texture"] = texture
    else:
        s["color"] = color
    return s


def local(x, y):
    return [round(x - 400, 2), round(y - 240, 2)]


def anchor(name, x, y, kind):
    if kind == "block":
        return {"name": name, "position": local(x, y),
                "sprite": sprite([40, 40], "anchor_block", COLORS["anchor"], "Scene", 1),
                "collider": {"box": [40, 40]}}
    if kind == "bigblock":
        return {"name": name, "position": local(x, y),
                "sprite": sprite([60, 60], "anchor_block", COLORS["anchor"], "Scene", 1),
                "collider": {"box": [60, 60]}}
    if kind == "bar":
        return {"name": name, "position": local(x, y),
                "sprite": sprite([100, 16], "anchor_bar", COLORS["anchor"], "Scene", 1),
                "collider": {"box": [100, 16]}}
    if kind == "peg":
        return {"name": name, "position": local(x, y),
                "sprite": sprite([32, 32], "anchor_peg", COLORS["anchor"], "Scene", 1),
                "collider": {"circle": 16}}
    if kind == "diamond":
        # A block turned by 45 degrees; the polygon turns with it.
        return {"name": name, "position": local(x, y), "rotation": 45,
                "sprite": sprite([40, 40], "anchor_block", COLORS["anchor"], "Scene", 1),
                "collider": {"polygon": [[-20, -20], [20, -20], [20, 20], [-20, 20]]}}
    raise ValueError(kind)


def ground(name, left, right, deep):
    w = right - left
    assert w > 0, (name, left, right)
    h = 480 - GROUND_TOP
    # The picture overlaps its neighbours by a unit: where two segments
    # join, edges that meet exactly can leave a column of pixels that
    # neither fills in a software-drawn frame.
    return {"name": name, "position": local((left + right) / 2, GROUND_TOP + h / 2),
            "sprite": sprite([w + 2, h], "block_ground", COLORS["ground"], "Scene", 0),
            "collider": {"box": [w, h]}}


def pillar(name, x, bottom):
    h = bottom + 10
    return {"name": name, "position": local(x, bottom - h / 2),
            "sprite": sprite([40, h], "block_pillar", COLORS["pillar"], "Scene", 0),
            "collider": {"box": [40, h]}}


DECO_SIZES = {"deco_tree": [48, 84], "deco_pine": [40, 90], "deco_bush": [64, 28],
              "deco_house": [80, 100], "deco_hill": [260, 110],
              "deco_cloud_a": [140, 56], "deco_cloud_b": [96, 40]}


def deco(name, x, texture, y=None):
    w, h = DECO_SIZES[texture]
    if y is None:
        y = GROUND_TOP - h / 2 + 2  # stands on the ground line
    order = 1 if texture.startswith("deco_cloud") else 3
    return {"name": name, "position": local(x, y),
            "sprite": sprite([w, h], texture, "#b4d9ee" if "cloud" in texture else COLORS["deco"],
                             "Background", order)}


def anchor_row(k):
    """The anchors of segment k: spacing, heights and kinds by difficulty."""
    level = min(k / HARDEST, 1.0)  # 0 .. 1 over the cycle
    spacing = 150 + 50 * level
    kinds = (["bigblock", "bar"] if k < 4 else ["block", "bar", "block"] if k < 10
             else ["block", "diamond", "peg"] if k < 17 else ["diamond", "peg", "peg"])
    swing = 20 + 45 * level  # height variation: 125..235 at most, in reach from the ground
    anchors = []
    # The first anchor sits half a spacing in, so the joint keeps the spacing.
    x = spacing / 2
    i = 0
    while x < 800:
        wave = ((k * 5 + i * 3) % 7 - 3) / 3.0  # -1 .. 1, fixed per segment and slot
        y = 180 + swing * wave
        anchors.append((round(x), round(y), kinds[(k + i) % len(kinds)]))
        x += spacing
        i += 1
    return anchors


def ground_spans(k):
    if k == 0:
        # The start: the figure lands at x 200 and walks right; a first
        # narrow pit under two big anchors asks for the first swing.
        return [(0, 600), (720, 800)]
    level = min(k / HARDEST, 1.0)
    pit = int(110 + 150 * level)  # width of the pit in the middle
    left = 400 - pit // 2
    if k % 5 == 4 and k > 8:
        # Two narrower pits.
        half = int(pit * 0.35)
        return [(0, 250 - half), (250 + half, 550 - half), (550 + half, 800)]
    return [(0, left), (left + pit, 800)]


def pillar_list(k):
    if k < 6 or k % 3 != 0:
        return []
    # Hanging from the top edge: a swing that goes too high bumps into it
    # (and a rope may catch it, a short pull up).
    return [(520 + 40 * (k % 3), 70 + 2 * k)]


def on_ground(x, texture, spans):
    """x moved, if need be, so that the whole of the decoration stands on
    one ground span (nothing stands over a pit): the nearest place that fits."""
    half = DECO_SIZES[texture][0] / 2 + 4
    best = None
    for left, right in spans:
        if right - left < 2 * half:
            continue
        fit = min(max(x, left + half), right - half)
        if best is None or abs(fit - x) < abs(best - x):
            best = fit
    return x if best is None else best


def deco_list(k):
    out = [(120 + 37 * (k % 5), "deco_cloud_a", 60 + 10 * (k % 3)),
           (560 - 23 * (k % 4), "deco_cloud_b", 90)]
    ground_decos = ["deco_tree", "deco_bush", "deco_house", "deco_pine"]
    spans = ground_spans(k)
    for x, texture in ((60 + 13 * (k % 3), ground_decos[k % 4]),
                       (740 - 17 * (k % 2), ground_decos[(k + 2) % 4])):
        out.append((on_ground(x, texture, spans), texture, None))
    return out


def segment(k):
    children = [{"name": "sky", "position": [0, 0], "z": 1,
                 "sprite": sprite([802, 480], "bg_sky", "#8ec5e6", "Background", 0)}]
    areas = []
    for i, (x, texture, y) in enumerate(deco_list(k)):
        children.append(deco("deco%d" % i, x, texture, y))
    for i, (left, right) in enumerate(ground_spans(k)):
        name = "ground%d" % i
        children.append(ground(name, left, right, k == 0 and i == 0))
        areas.append(name)
    for i, (x, top) in enumerate(pillar_list(k)):
        name = "pillar%d" % i
        children.append(pillar(name, x, top))
        areas.append(name)
    for i, (x, y, kind) in enumerate(anchor_row(k)):
        name = "anchor%d" % i
        node = anchor(name, x, y, kind)
        children.append(node)
        areas.append(name)
    return {"name": "Field%02d" % k, "children": children, "areas": areas}


def main():
    parser = argparse.ArgumentParser(description="Writes the segments main_page.json lists.")
    parser.add_argument("--assets", default=os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
    assets = parser.parse_args().assets
    with open(os.path.join(assets, "pages", "main_page.json")) as f:
        fields = json.load(f)["fields"]
    for name in fields:
        match = re.fullmatch(r"segments/field(\d+)\.json", name)
        if not match:
            raise SystemExit("make_segments: %r is not segments/fieldNN.json" % name)
        text = json.dumps(segment(int(match.group(1))), indent=1) + "\n"
        path = os.path.join(assets, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if os.path.exists(path):
            with open(path) as f:
                if f.read() == text:
                    continue
        with open(path, "w") as f:
            f.write(text)
        print("make_segments: wrote " + name)


if __name__ == "__main__":
    main()
