#!/usr/bin/env python3
"""Draws the bar library's four drag cursors (move, copy, no drop, edit
width) with the look-and-feel library's picture helpers and writes them as
CUR files beside this script.

Run it after changing a picture; the files it writes are kept in the
repository so that the build needs no Python.
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SPEC = importlib.util.spec_from_file_location(
    "lookandfeel_resources", os.path.join(HERE, "..", "..", "lookandfeel", "resources", "make_resources.py"))
lf = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(lf)
lf.HERE = HERE

# A thin bar with arrows at both ends: dragging an edit item's right edge.
EDIT_SIZE = [
    "...#.....#...",
    "..##.....##..",
    ".#w#######w#.",
    "#wwwwwwwwwww#",
    ".#w#######w#.",
    "..##.....##..",
    "...#.....#...",
]


def main():
    cursors = {
        "bardrag": lf.arrow_with(lf.BOX),
        "bardragcopy": lf.arrow_with(lf.BOX[:1] + lf.PLUS[1:6] + lf.BOX[:1]),
        "bardragnodrop": lf.centred(lf.NO),
        "bareditsizing": lf.centred(EDIT_SIZE),
    }
    for name, picture in cursors.items():
        lf.write_cur(f"{name}.cur", [r.replace(" ", ".") for r in picture])


if __name__ == "__main__":
    main()
