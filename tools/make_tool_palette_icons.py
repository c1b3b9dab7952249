#!/usr/bin/env python3
"""Draws the tool palette's own icons for the light and dark styles.

  tools/tool_std    the standard tool set (a brush over a square)
  tools/tool_art    the artistic tool set (a palette knife over a blob of paint)
  tools/tool_left   the pop-up button of a right-docked palette (arrows pointing left)
  tools/tool_right  the pop-up button of a left-docked palette (arrows pointing right)
  tools/<tool>      one picture per tool, named as the tool's "ToolIcon" class information
                    (TOOL_ICONS below; a tool without its picture shows its name instead)

Each icon is an SVG in the normal and the disabled state, written under
resources/toolpalette/<style>/tools/, and src/app/ToolPalette.qrc compiles them in under the
style's resource prefix, so the style's icon lookup finds them beside the style's own images.
Run from the repository root: python3 tools/make_tool_palette_icons.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from iconkit import THEMES, hexc, svg, write_icon_states, write_qrc  # noqa: E402

ROOT = os.path.join("resources", "toolpalette")

def icons(t, disabled):
    line = hexc(t["grey"] if disabled else t["line"])
    accent = hexc(t["grey"] if disabled else t["accent"])
    fill = hexc(t["fill"])
    out = {}
    # A square canvas with a brush laid across it.
    out["tool_std"] = svg(
        '<rect x="3.5" y="8.5" width="12" height="12" fill="%s" stroke="%s"/>' % (fill, line)
        + '<path d="M20 3 L11 12" stroke="%s" stroke-width="2" stroke-linecap="round"/>' % line
        + '<path d="M11 12 Q7 13 8 17 Q12 17 12.5 13 Z" fill="%s" stroke="%s" stroke-width="0.8"/>' % (accent, line))
    # A blob of paint and a palette knife.
    out["tool_art"] = svg(
        '<path d="M4 16 Q3 11 8 11 Q10 7 14 10 Q19 10 17 15 Q17 20 11 19 Q5 21 4 16 Z" fill="%s" stroke="%s"/>'
        % (accent, line)
        + '<path d="M21 3 L13 11 L11.5 13.5 L14 12 L22 4 Z" fill="%s" stroke="%s" stroke-width="0.8"/>' % (fill, line))
    arrows_right = ('<path d="M6 6 L12 12 L6 18" fill="none" stroke="%s" stroke-width="2"/>'
                    '<path d="M12 6 L18 12 L12 18" fill="none" stroke="%s" stroke-width="2"/>') % (line, line)
    arrows_left = ('<path d="M18 6 L12 12 L18 18" fill="none" stroke="%s" stroke-width="2"/>'
                   '<path d="M12 6 L6 12 L12 18" fill="none" stroke="%s" stroke-width="2"/>') % (line, line)
    out["tool_right"] = svg(arrows_right)
    out["tool_left"] = svg(arrows_left)
    colours = dict(L=line, F=fill, A=accent)
    for name, body in TOOL_ICONS.items():
        out[name] = svg(body.format(**colours))
    return out


# The tools' pictures as SVG bodies; {L} is the line colour, {F} the fill and {A} the accent.
# Simple line drawings on the 24x24 grid, the tool's object laid across from top right to
# bottom left where it has a handle.
# The move, hand and zoom tools and the source brushes (clone stamp, healing brush, history brush)
# bring their own pictures with their code: one name, one picture.
DASH = 'fill="none" stroke="{L}" stroke-width="1.2" stroke-dasharray="2.2 1.6"'
TOOL_ICONS = {
    # A round brush: handle, ferrule and a paint-dipped tip.
    "brush": '<path d="M21 3 L13 11" stroke="{L}" stroke-width="2.4" stroke-linecap="round"/>'
             '<path d="M12 10 L14 12 L12.5 13.5 L10.5 11.5 Z" fill="{F}" stroke="{L}" stroke-width="0.8"/>'
             '<path d="M10.5 11.5 L12.5 13.5 Q11 18 4 20.5 Q6 13 10.5 11.5 Z" fill="{A}" stroke="{L}" stroke-width="0.9"/>',
    # A pencil with a sharpened point.
    "pencil": '<path d="M17.5 3.5 L20.5 6.5 L8 19 L5 16 Z" fill="{F}" stroke="{L}" stroke-width="1.1"/>'
              '<path d="M5 16 L8 19 L3.5 20.5 Z" fill="{A}" stroke="{L}" stroke-width="1.1" stroke-linejoin="round"/>'
              '<path d="M15.5 5.5 L18.5 8.5" stroke="{L}" stroke-width="1"/>',
    # An airbrush: slim body, paint cup and trigger, with its fine spray.
    "spray": '<path d="M20.5 5.5 L9 13 L8 12 L19.5 4.5 Z" fill="{F}" stroke="{L}" stroke-width="1.3" stroke-linejoin="round"/>'
             '<path d="M9 13 L6.5 14.5 L7.5 12.5 Z" fill="{L}" stroke="{L}" stroke-width="1"/>'
             '<path d="M14 9 L12.5 4.5 L16.5 3 L16.8 7.4" fill="{A}" stroke="{L}" stroke-width="1" stroke-linejoin="round"/>'
             '<path d="M15.5 8.2 L17 12" stroke="{L}" stroke-width="1.5" stroke-linecap="round"/>'
             '<g fill="{A}"><circle cx="4.5" cy="16" r="1"/><circle cx="2.5" cy="18.5" r="0.8"/><circle cx="5.5" cy="19.5" r="1"/>'
             '<circle cx="7.5" cy="17.5" r="0.7"/><circle cx="3" cy="21.5" r="0.7"/><circle cx="7" cy="21.5" r="0.6"/></g>',
    # A block eraser, its rubbed end in the accent, over the line it rubbed out.
    "erase": '<path d="M14 4 L21 11 L13 19 L6 12 Z" fill="{F}" stroke="{L}" stroke-width="1.1" stroke-linejoin="round"/>'
             '<path d="M6 12 L10 16 L7 19 L3 15 Z" fill="{A}" stroke="{L}" stroke-width="1.1" stroke-linejoin="round"/>'
             '<path d="M7 20.5 L21 20.5" stroke="{L}" stroke-width="1"/>',
    # A drop of water.
    "blur": '<path d="M12 2.5 Q19 11 19 15 A7 7 0 0 1 5 15 Q5 11 12 2.5 Z" fill="{A}" stroke="{L}" stroke-width="1.2"/>'
            '<path d="M8.5 15 A3.5 3.5 0 0 0 11 18.5" fill="none" stroke="{F}" stroke-width="1.2"/>',
    # A sharp-pointed cone.
    "sharpen": '<path d="M12 2.5 L19 20.5 L5 20.5 Z" fill="{F}" stroke="{L}" stroke-width="1.2" stroke-linejoin="round"/>'
               '<path d="M12 2.5 L15 20.5 L5 20.5 Z" fill="{A}" stroke="{L}" stroke-width="0.8" stroke-linejoin="round"/>',
    # A finger pushing paint along.
    "smudge": '<path d="M3 19 Q6 14 12 15 Q16 16 19 14" fill="none" stroke="{A}" stroke-width="2.6" stroke-linecap="round"/>'
              '<path d="M21 3 L13 11 Q10 14 12.5 16.5 Q15 18 17 15 L21.5 9" fill="{F}" stroke="{L}" stroke-width="1.2" stroke-linejoin="round"/>'
              '<path d="M13.5 13 Q14.5 12 15.5 13" fill="none" stroke="{L}" stroke-width="0.9"/>',
    # A round paddle on a stick.
    "dodge": '<circle cx="14.5" cy="9.5" r="6" fill="{F}" stroke="{L}" stroke-width="1.2"/>'
             '<path d="M10.3 13.7 L3.5 20.5" stroke="{L}" stroke-width="1.8" stroke-linecap="round"/>',
    # A hand held over the picture, the light let through a hole in its palm.
    "burn": '<path d="M7 13 L7 6 Q7 4.5 8.3 4.5 Q9.5 4.5 9.5 6 L9.5 10 L9.5 3.8 Q9.5 2.5 10.8 2.5 Q12 2.5 12 3.8 '
            'L12 10 L12 4.5 Q12 3.2 13.3 3.2 Q14.5 3.2 14.5 4.5 L14.5 10.5 L14.5 6.5 Q14.5 5.2 15.8 5.2 Q17 5.2 17 6.5 '
            'L17 15 Q17 21 12 21 Q9 21 7.5 18.5 L3.8 13 Q3 11.5 4.2 10.8 Q5.3 10.3 6.3 11.5 Z" fill="{F}" stroke="{L}" '
            'stroke-width="1.1" stroke-linejoin="round"/>'
            '<circle cx="12.3" cy="15.3" r="2.4" fill="{A}" stroke="{L}" stroke-width="0.9"/>',
    # A sponge full of holes.
    "sponge": '<path d="M4 8 Q4 5 7 5 L17 5 Q20 5 20 8 L20 16 Q20 19 17 19 L7 19 Q4 19 4 16 Z" fill="{A}" stroke="{L}" stroke-width="1.2"/>'
              '<g fill="{F}" stroke="{L}" stroke-width="0.6"><circle cx="8" cy="9" r="1.5"/><circle cx="14" cy="8.5" r="1.2"/>'
              '<circle cx="16.5" cy="13.5" r="1.6"/><circle cx="10.5" cy="14" r="1.3"/><circle cx="7" cy="15.5" r="0.9"/></g>',
    # Marching-ants outlines.
    "rectangle_selection": '<rect x="3.5" y="5.5" width="17" height="13" ' + DASH + '/>',
    "ellipse_selection": '<ellipse cx="12" cy="12" rx="9" ry="7" ' + DASH + '/>',
    "freelines_selection": '<path d="M8 17 Q2 14 4 9 Q6 4 13 4 Q21 4 20.5 10 Q20 15 12 15.5 Q9 15.5 8 17 Z" ' + DASH + '/>'
                           '<path d="M8 17 Q6 19 8 21" fill="none" stroke="{L}" stroke-width="1.2"/>'
                           '<circle cx="8" cy="17" r="1.3" fill="{A}"/>',
    "polylines_selection": '<path d="M4 18 L6 5 L13 9 L20 4 L19 19 Z" ' + DASH + ' stroke-linejoin="round"/>'
                           '<g fill="{A}"><rect x="2.8" y="16.8" width="2.4" height="2.4"/><rect x="4.8" y="3.8" width="2.4" height="2.4"/>'
                           '<rect x="11.8" y="7.8" width="2.4" height="2.4"/><rect x="18.8" y="2.8" width="2.4" height="2.4"/>'
                           '<rect x="17.8" y="17.8" width="2.4" height="2.4"/></g>',
    # Two crossing corner pieces.
    "crop": '<path d="M7 2 L7 17 L22 17" fill="none" stroke="{L}" stroke-width="2"/>'
            '<path d="M2 7 L17 7 L17 22" fill="none" stroke="{L}" stroke-width="2"/>'
            '<rect x="8" y="8" width="8" height="8" fill="{A}"/>',
    # A serif capital T.
    "text": '<path d="M4.5 3.5 L19.5 3.5 L19.5 7.5 L18.5 7.5 Q18 5 15.5 5 L13.5 5 L13.5 18.5 Q13.5 19.5 15.5 19.5 L15.5 20.5 '
            'L8.5 20.5 L8.5 19.5 Q10.5 19.5 10.5 18.5 L10.5 5 L8.5 5 Q6 5 5.5 7.5 L4.5 7.5 Z" fill="{L}"/>'
            '<rect x="17" y="16" width="1.3" height="5.5" fill="{A}"/>',
    # A pipette with a drop of the picked colour in its tube.
    "eyedropper": '<path d="M15 5 Q17.5 2 20 4 Q22 6.5 19 9 L16.5 11" fill="{L}" stroke="{L}" stroke-width="1"/>'
                  '<path d="M12.5 7 L17 11.5" stroke="{L}" stroke-width="1.6" stroke-linecap="round"/>'
                  '<path d="M14 9.5 L6 17.5 L4.5 20.5 L3.5 19.5 L6.5 18 L14.5 10 Z" fill="{F}" stroke="{L}" stroke-width="1"/>'
                  '<path d="M10 13.5 L6.5 17 L7 17.5 L10.5 14 Z" fill="{A}" stroke="{A}" stroke-width="1.2"/>',
    # A flat bristle brush over a thick stroke of oil paint.
    "oilbrush": '<path d="M3 20 Q8 14 13 17 Q17 19 21 15" fill="none" stroke="{A}" stroke-width="3" stroke-linecap="round"/>'
                '<path d="M21 2 L15 8" stroke="{L}" stroke-width="2.2" stroke-linecap="round"/>'
                '<path d="M13.5 6.5 L16.5 9.5 L14.5 11.5 L11.5 8.5 Z" fill="{F}" stroke="{L}" stroke-width="0.9"/>'
                '<path d="M11.5 8.5 L14.5 11.5 L11 15 L8 12 Z" fill="{L}"/>',
    # A paint roller.
    "roller": '<rect x="5" y="3" width="15" height="5.5" rx="1.5" fill="{A}" stroke="{L}" stroke-width="1.1"/>'
              '<path d="M20 5.8 L22 5.8 L22 11.5 L12.5 11.5 L12.5 14" fill="none" stroke="{L}" stroke-width="1.2"/>'
              '<rect x="11" y="14" width="3" height="8" rx="1" fill="{L}"/>',
    # A felt-tip marker with its chisel nib.
    "artfelt": '<path d="M19 2.5 L21.5 5 L11 15.5 L8.5 13 Z" fill="{F}" stroke="{L}" stroke-width="1.1" stroke-linejoin="round"/>'
               '<path d="M8.5 13 L11 15.5 L9 17.5 L6.5 15 Z" fill="{L}"/>'
               '<path d="M6.5 15 L9 17.5 L5 19.5 L4.5 17 Z" fill="{A}" stroke="{L}" stroke-width="0.8" stroke-linejoin="round"/>'
               '<path d="M2.5 21.5 L8 21.5" stroke="{A}" stroke-width="1.8" stroke-linecap="round"/>',
    # A stick of chalk and its grainy line.
    "artchalk": '<path d="M15 3 L21 9 L12 18 L6 12 Z" fill="{F}" stroke="{L}" stroke-width="1.1" stroke-linejoin="round"/>'
                '<path d="M6 12 L12 18 L10 19.5 Q7 20 5.5 18.5 Q4 17 4.5 14 Z" fill="{A}" stroke="{L}" stroke-width="0.9"/>'
                '<path d="M2 22 L3.5 21 M4.5 22 L6 21 M7 22 L8.5 21" stroke="{A}" stroke-width="1.3"/>',
    # A pen nib.
    "artpen": '<path d="M12 2.5 Q17.5 8 17.5 12.5 L14 20.5 L10 20.5 L6.5 12.5 Q6.5 8 12 2.5 Z" fill="{F}" stroke="{L}" '
              'stroke-width="1.1" stroke-linejoin="round" transform="rotate(180 12 12)"/>'
              '<path d="M12 21.5 L12 11.5" stroke="{L}" stroke-width="1"/>'
              '<circle cx="12" cy="10.5" r="1.3" fill="{A}" stroke="{L}" stroke-width="0.7"/>'
              '<rect x="9.5" y="1.5" width="5" height="2" fill="{L}"/>',
    # A spray can and its cloud of paint.
    "artspray": '<rect x="12" y="8" width="8" height="13.5" rx="1.5" fill="{F}" stroke="{L}" stroke-width="1.1"/>'
                '<path d="M13 8 Q13 5.5 16 5.5 Q19 5.5 19 8" fill="{F}" stroke="{L}" stroke-width="1"/>'
                '<rect x="14.5" y="3" width="3" height="2.5" fill="{L}"/>'
                '<path d="M12 12 L20 12" stroke="{L}" stroke-width="0.8"/>'
                '<g fill="{A}"><circle cx="9.5" cy="4" r="1.1"/><circle cx="6" cy="2.5" r="1"/><circle cx="6.5" cy="6" r="1.3"/>'
                '<circle cx="3" cy="4.5" r="1"/><circle cx="3.5" cy="8.5" r="0.9"/><circle cx="8" cy="9" r="0.8"/></g>',
    # The crop tool's turning mode: the corner pieces and a turning arrow.
    "rotate_crop": '<path d="M7 2 L7 17 L22 17" fill="none" stroke="{L}" stroke-width="2"/>'
                   '<path d="M2 7 L17 7 L17 22" fill="none" stroke="{L}" stroke-width="2"/>'
                   '<path d="M9.5 14 A4.5 4.5 0 1 1 14.5 14" fill="none" stroke="{A}" stroke-width="1.5"/>'
                   '<path d="M15.5 11.5 L14.5 14.5 L11.8 13.5" fill="none" stroke="{A}" stroke-width="1.5"/>',
    # Selection modes: new, add, subtract, intersect.
    "new_select": '<rect x="5.5" y="5.5" width="13" height="13" fill="{A}" stroke="{L}" stroke-width="1.2"/>',
    "add_select": '<rect x="3.5" y="3.5" width="11" height="11" fill="{A}" stroke="{L}" stroke-width="1.2"/>'
                  '<rect x="9.5" y="9.5" width="11" height="11" fill="{A}" stroke="{L}" stroke-width="1.2"/>'
                  '<rect x="10.1" y="10.1" width="3.8" height="3.8" fill="{A}"/>',
    "sub_select": '<rect x="3.5" y="3.5" width="11" height="11" fill="{A}" stroke="{L}" stroke-width="1.2"/>'
                  '<rect x="9.5" y="9.5" width="11" height="11" fill="{F}" stroke="{L}" stroke-width="1.2"/>',
    "and_select": '<rect x="3.5" y="3.5" width="11" height="11" fill="{F}" stroke="{L}" stroke-width="1.2"/>'
                  '<rect x="9.5" y="9.5" width="11" height="11" fill="none" stroke="{L}" stroke-width="1.2"/>'
                  '<rect x="10.1" y="10.1" width="3.8" height="3.8" fill="{A}"/>',
}


def main():
    files = write_icon_states(ROOT, THEMES, icons, "tools")
    write_qrc(os.path.join("src", "app", "ToolPalette.qrc"), ROOT, files)


if __name__ == "__main__":
    main()
