#!/usr/bin/env python3
"""Draws the swatches panel's button icons for the light and dark styles.

  components/add     a plus (add the current colour as a swatch)
  components/delete  a basket (drop a swatch on it to delete it)
  components/load    an open folder with an arrow out of it
  components/save    a disk
  components/undo    an arrow turning back (reset to the default swatches)

Each icon is a 16 x 16 SVG in the normal and the disabled state, written under
resources/colorpanels/<style>/components/, and src/document/colorpanels/ColorPanels.qrc compiles
them in under the style's resource prefix, so the style's icon lookup finds them.
Run from the repository root: python3 tools/make_swatches_icons.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from iconkit import THEMES, hexc, svg as framed, write_icon_states, write_qrc  # noqa: E402

ROOT = os.path.join("resources", "colorpanels")


def svg(body):
    return framed(body, 16, 16)


def icons(t, disabled):
    line = hexc(t["grey"] if disabled else t["line"])
    accent = hexc(t["grey"] if disabled else t["accent"])
    fill = hexc(t["fill"])
    out = {}
    out["add"] = svg('<path d="M8 3 V13 M3 8 H13" stroke="%s" stroke-width="2" stroke-linecap="round"/>' % line)
    out["delete"] = svg(
        '<path d="M4 5 L5 14 H11 L12 5 Z" fill="%s" stroke="%s"/>' % (fill, line)
        + '<path d="M3 4 H13 M6.5 2.5 H9.5 M6.5 7 V12 M9.5 7 V12" stroke="%s" stroke-linecap="round"/>' % line)
    out["load"] = svg(
        '<path d="M1.5 5.5 H6 L7 7 H12.5 V13.5 H1.5 Z" fill="%s" stroke="%s"/>' % (fill, line)
        + '<path d="M11 5 V1.5 M9 3.5 L11 1.5 L13 3.5" fill="none" stroke="%s" stroke-width="1.4" '
        'stroke-linecap="round"/>' % accent)
    out["save"] = svg(
        '<path d="M2.5 2.5 H11.5 L13.5 4.5 V13.5 H2.5 Z" fill="%s" stroke="%s"/>' % (fill, line)
        + '<rect x="5" y="2.5" width="5" height="4" fill="%s"/>' % accent
        + '<rect x="4.5" y="9.5" width="7" height="4" fill="none" stroke="%s"/>' % line)
    out["undo"] = svg(
        '<path d="M4 6 H10 A3.5 3.5 0 0 1 10 13 H6" fill="none" stroke="%s" stroke-width="1.5" '
        'stroke-linecap="round"/>' % line
        + '<path d="M6.5 3 L3.5 6 L6.5 9" fill="none" stroke="%s" stroke-width="1.5" stroke-linecap="round" '
        'stroke-linejoin="round"/>' % line)
    return out


def main():
    files = write_icon_states(ROOT, THEMES, icons, "components")
    write_qrc(os.path.join("src", "document", "colorpanels", "ColorPanels.qrc"), ROOT, files)


if __name__ == "__main__":
    main()
