#!/usr/bin/env python3
"""Writes assets/segments/field00.json .. field23.json, the 24 level
segments of a run, in the game's asset format (design units, y down,
positions relative to the segment's centre; a segment is placed with its
centre at design y 240, so local y = design y - 240).

Every segment has a row of anchor blocks under the top edge, at most about
240 units apart, so a rope fired from a hand (about design y 200, reach 252)
finds one; floor islands give the figure somewhere to land now and
then. Segment 0 carries the ground the figure starts on. Anchors stay 40
units clear of the segment's edges, so neighbouring segments join up.

Run from the repository root: tools/make_segments.py
"""
import json
import os

COUNT = 24
ANCHOR_COLOR = "#4a5d7a"
FLOOR_COLOR = "#5b7a4a"
BACK_COLORS = ["#dfe9f3", "#e6eef0", "#e9e6f3", "#f0ebe2"]


def block(name, left, right, top, bottom, color):
    """A collision area spanning design x left..right (local), design y top..bottom."""
    w, h = right - left, bottom - top
    return {
        "name": name,
        "position": [(left + right) / 2, (top + bottom) / 2 - 240],
        "sprite": {"size": [w, h], "color": color, "layer": "Scene"},
        "collider": {"box": [w, h]},
    }


def segment(k):
    children = [{
        "name": "back",
        "position": [0, 0],
        "z": 1,
        "sprite": {"size": [800, 480], "color": BACK_COLORS[k % 4], "layer": "Background"},
    }]
    areas = []
    # Anchor row: five slots 160 apart, one of them dropped in every third segment.
    drop = (k // 3) % 5 if k % 3 == 2 else -1
    for i, centre in enumerate([-320, -160, 0, 160, 320]):
        if i == drop:
            continue
        half = 40 + 10 * ((k + i) % 3)
        bottom = 30 + 15 * ((k * 7 + i) % 4)
        name = "anchor%d" % i
        children.append(block(name, centre - half, centre + half, 0, bottom, ANCHOR_COLOR))
        areas.append(name)
    if k == 0:
        # The start: the figure stands at design x 200 (local -200), feet at y 256.
        children.append(block("ground", -400, 120, 300, 480, FLOOR_COLOR))
        areas.append("ground")
    elif k % 4 == 2:
        left = -200 + 40 * (k % 5)
        children.append(block("island", left, left + 240, 400, 480, FLOOR_COLOR))
        areas.append("island")
    return {
        "name": "Field%02d" % k,
        "children": children,
        # The segment's collision areas, by child name, in this order.
        "areas": areas,
    }


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "segments")
    os.makedirs(root, exist_ok=True)
    for k in range(COUNT):
        with open(os.path.join(root, "field%02d.json" % k), "w") as f:
            json.dump(segment(k), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
