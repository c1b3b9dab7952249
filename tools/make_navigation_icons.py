#!/usr/bin/env python3
"""Draws the icons of the move, hand and zoom tools for the light and dark styles.

  tools/move        crossed arrows (the move tool's palette button)
  tools/hand        an open hand (the hand tool)
  tools/zoom        a magnifier (the zoom tool)
  tools/zoom_in     a magnifier with a plus, tools/zoom_out with a minus (the zoom panel)
  tools/align_*     the six alignment buttons of the move tool's panel

Each icon is an SVG in the normal and the disabled state, written under
resources/navtools/<style>/tools/; the qrc files of src/document/tools/move and
src/document/tools/view compile them in under the style's resource prefix, so the style's icon
lookup finds them beside its own images. Run from the repository root:
python3 tools/make_navigation_icons.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from iconkit import THEMES, hexc, svg, write_icon_states, write_qrc  # noqa: E402

ROOT = os.path.join("resources", "navtools")
MOVE = ["move", "align_top", "align_centr_vert", "align_bottom", "align_left", "align_centr_horz", "align_right"]
VIEW = ["hand", "zoom", "zoom_in", "zoom_out"]


def path(d, colour, width=1.6):
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
            'stroke-linejoin="round"/>' % (d, colour, width))


def rect(x, y, w, h, colour):
    return '<rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>' % (x, y, w, h, colour)


def icons(t, disabled):
    line = hexc(t["grey"] if disabled else t["line"])
    accent = hexc(t["grey"] if disabled else t["accent"])
    out = {}
    out["move"] = svg(path("M12 3V21M3 12H21M9 6L12 3L15 6M9 18L12 21L15 18M6 9L3 12L6 15M18 9L21 12L18 15", line))
    out["hand"] = svg(path("M7 13V7.5a1.5 1.5 0 0 1 3 0V12M10 11V5.5a1.5 1.5 0 0 1 3 0V11M13 11V6.5a1.5 1.5 0 0 1 3 0"
                           "V12M16 12V9.5a1.5 1.5 0 0 1 3 0V15c0 3.5-2.5 6-6 6h-1c-2.5 0-4-1-5.5-3L4 14.5"
                           "a1.5 1.5 0 0 1 2.3-1.8L7 13.5", line))
    glass = path("M10 3.5a6.5 6.5 0 1 0 0.01 0M14.8 14.8L20.5 20.5", line, 2)
    out["zoom"] = svg(glass)
    out["zoom_in"] = svg(glass + path("M7 10H13M10 7V13", accent))
    out["zoom_out"] = svg(glass + path("M7 10H13", accent))
    # Alignment: a guide line and two bars of different lengths against it.
    out["align_top"] = svg(path("M3 4H21", accent) + rect(6, 6, 4, 12, line) + rect(14, 6, 4, 7, line))
    out["align_centr_vert"] = svg(path("M3 12H21", accent) + rect(6, 5, 4, 14, line) + rect(14, 8, 4, 8, line))
    out["align_bottom"] = svg(path("M3 20H21", accent) + rect(6, 6, 4, 12, line) + rect(14, 11, 4, 7, line))
    out["align_left"] = svg(path("M4 3V21", accent) + rect(6, 6, 12, 4, line) + rect(6, 14, 7, 4, line))
    out["align_centr_horz"] = svg(path("M12 3V21", accent) + rect(5, 6, 14, 4, line) + rect(8, 14, 8, 4, line))
    out["align_right"] = svg(path("M20 3V21", accent) + rect(6, 6, 12, 4, line) + rect(11, 14, 7, 4, line))
    return out


def main():
    files = write_icon_states(ROOT, THEMES, icons, "tools")
    for folder, qrc, names in (("move", "MoveToolIcons.qrc", MOVE), ("view", "ViewToolIcons.qrc", VIEW)):
        write_qrc(os.path.join("src", "document", "tools", folder, qrc), ROOT, files, lambda name: name in names)


if __name__ == "__main__":
    main()
