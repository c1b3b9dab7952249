#!/usr/bin/env python3
"""Draws the icons of the source brushes for the light and dark styles.

  tools/history_brush   a brush over a circular arrow (painting back an earlier state)
  tools/clone_stamp     a rubber stamp over its print
  tools/healing_stamp   a sticking plaster laid across a square
  tools/run             a play triangle inside a ring (heal what artistic cloning collected)
  tools/undo            an arrow turning back (drop the artistic cloning group)

Each icon is an SVG in the normal and the disabled state, written under
resources/sourcetools/<style>/tools/; src/document/tools/heal/SourceTools.qrc compiles them in
under the style's resource prefix, so the style's icon lookup finds them by the tools' icon names.
Run from the repository root: python3 tools/make_source_tool_icons.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from iconkit import THEMES, hexc, svg, write_icon_states, write_qrc  # noqa: E402

ROOT = os.path.join("resources", "sourcetools")

def icons(t, disabled):
    line = hexc(t["grey"] if disabled else t["line"])
    accent = hexc(t["grey"] if disabled else t["accent"])
    fill = hexc(t["fill"])
    out = {}
    out["history_brush"] = svg(
        '<path d="M5 12 A7 7 0 1 1 8 17.7" fill="none" stroke="%s" stroke-width="1.6"/>' % line
        + '<path d="M2.5 10 L5 13.5 L7.8 10.3 Z" fill="%s"/>' % line
        + '<path d="M19 5 L12.5 11.5" stroke="%s" stroke-width="2" stroke-linecap="round"/>' % line
        + '<path d="M12.5 11.5 Q9.5 12.5 10.5 15.5 Q13.5 15.5 13.8 12.8 Z" fill="%s" stroke="%s" stroke-width="0.8"/>'
        % (accent, line))
    out["clone_stamp"] = svg(
        '<rect x="9.5" y="2.5" width="5" height="7" rx="2" fill="%s" stroke="%s"/>' % (fill, line)
        + '<path d="M6 9.5 H18 L19 13.5 H5 Z" fill="%s" stroke="%s"/>' % (accent, line)
        + '<rect x="4.5" y="16.5" width="15" height="4" fill="none" stroke="%s" stroke-dasharray="2 1"/>' % line)
    out["healing_stamp"] = svg(
        '<rect x="3.5" y="5.5" width="15" height="15" fill="none" stroke="%s"/>' % line
        + '<path d="M3.5 15.5 L15.5 3.5 L20.5 8.5 L8.5 20.5 Z" fill="%s" stroke="%s"/>' % (fill, line)
        + '<path d="M8.3 10.7 L10.7 8.3 L15.7 13.3 L13.3 15.7 Z" fill="%s" stroke="%s" stroke-width="0.8"/>'
        % (accent, line))
    out["run"] = svg(
        '<circle cx="12" cy="12" r="9" fill="%s" stroke="%s" stroke-width="1.4"/>' % (fill, line)
        + '<path d="M10 7.5 L16.5 12 L10 16.5 Z" fill="%s" stroke="%s" stroke-width="0.8"/>' % (accent, line))
    out["undo"] = svg(
        '<path d="M8 9 H15 A4.5 4.5 0 0 1 15 18 H9" fill="none" stroke="%s" stroke-width="1.8" stroke-linecap="round"/>'
        % line
        + '<path d="M4 9 L9 5 L9 13 Z" fill="%s"/>' % accent)
    return out


def main():
    files = write_icon_states(ROOT, THEMES, icons, "tools")
    write_qrc(os.path.join("src", "document", "tools", "heal", "SourceTools.qrc"), ROOT, files)


if __name__ == "__main__":
    main()
