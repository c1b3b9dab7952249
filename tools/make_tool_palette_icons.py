#!/usr/bin/env python3
"""Draws the tool palette's own icons for the light and dark styles.

  tools/tool_std    the standard tool set (a brush over a square)
  tools/tool_art    the artistic tool set (a palette knife over a blob of paint)
  tools/tool_left   the pop-up button of a right-docked palette (arrows pointing left)
  tools/tool_right  the pop-up button of a left-docked palette (arrows pointing right)

Each icon is an SVG in the normal and the disabled state, written under
resources/toolpalette/<style>/tools/, and src/app/ToolPalette.qrc compiles them in under the
style's resource prefix, so the style's icon lookup finds them beside the style's own images.
Run from the repository root: python3 tools/make_tool_palette_icons.py
"""
import os

ROOT = os.path.join("resources", "toolpalette")

# Line colour, fill colour and accent per style; disabled icons use the grey.
THEMES = {
    "NemroStyle": dict(line=(70, 70, 74), fill=(236, 236, 236), accent=(103, 141, 178), grey=(160, 160, 160)),
    "DarkStyle": dict(line=(220, 220, 220), fill=(84, 90, 99), accent=(120, 160, 200), grey=(126, 136, 150)),
}


def hexc(c):
    return "#%02x%02x%02x" % c


def svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
            + body + "</svg>\n")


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
    return out


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="ascii") as f:
        f.write(data)


def main():
    files = {}
    for style, t in THEMES.items():
        for disabled, suffix in ((False, "-normal"), (True, "-normal-disabled")):
            for name, data in icons(t, disabled).items():
                rel = "tools/%s%s.svg" % (name, suffix)
                write(os.path.join(ROOT, style, rel), data)
                files.setdefault(style, []).append(rel)
    lines = ["<RCC>"]
    for style in THEMES:
        lines.append('  <qresource prefix="/Styles/%s">' % style)
        for rel in sorted(files[style]):
            lines.append('    <file alias="%s">../../resources/toolpalette/%s/%s</file>' % (rel, style, rel))
        lines.append("  </qresource>")
    lines.append("</RCC>")
    write(os.path.join("src", "app", "ToolPalette.qrc"), "\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
