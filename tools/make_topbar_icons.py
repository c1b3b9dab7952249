#!/usr/bin/env python3
"""Draws the main window's top-bar button pictures for the light and dark styles.

  topbar/<name>  newdoc, open, save, print, share, rulers, undo, redo, ok, info, help, settings,
                 and the share menu's services: facebook, twitter, flickr, tumblr, google, dropbox
  click_me       the product's badge on the link button at the start of the bar (the same in both
                 styles), written under resources/topbar/common/ and compiled in as
                 :/png/Resources/click_me-normal.svg (with -normal-hovered and -normal-disabled)

The top bar is dark in both styles, so the pictures are light lines with an accent. Each is an
SVG of 32x32 pixels in the normal, hovered and disabled states, written under
resources/topbar/<style>/topbar/, and src/app/TopBar.qrc compiles them in under the style's
resource prefix, where the style's icon lookup finds them.
Run from the repository root: python3 tools/make_topbar_icons.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from iconkit import hexc, svg as framed, write, write_qrc  # noqa: E402

ROOT = os.path.join("resources", "topbar")

# Line colour per state, fill and accent, per style.
THEMES = {
    "NemroStyle": dict(normal=(232, 232, 232), hovered=(255, 255, 255), disabled=(150, 150, 150),
                       fill=(106, 106, 106), accent=(160, 205, 245)),
    "DarkStyle": dict(normal=(212, 216, 222), hovered=(255, 255, 255), disabled=(104, 110, 120),
                      fill=(54, 58, 64), accent=(120, 170, 220)),
}

STATES = (("-normal", "normal"), ("-normal-hovered", "hovered"), ("-normal-disabled", "disabled"))


def svg(body):
    return framed(body, 32, 24)


# Bodies on a 24x24 grid; {L} line, {F} fill (the bar's own colour), {A} accent.
ICONS = {
    # A sheet with a folded corner and a plus.
    "newdoc": '<path d="M5.5 2.5 L14 2.5 L18.5 7 L18.5 21.5 L5.5 21.5 Z" fill="none" stroke="{L}" stroke-width="1.3" stroke-linejoin="round"/>'
              '<path d="M14 2.5 L14 7 L18.5 7" fill="none" stroke="{L}" stroke-width="1.1"/>'
              '<path d="M12 10.5 L12 17.5 M8.5 14 L15.5 14" stroke="{A}" stroke-width="1.8"/>',
    # An opened folder.
    "open": '<path d="M2.5 6 L2.5 19.5 L18 19.5 L18 8.5 L10.5 8.5 L8.5 6 Z" fill="none" stroke="{L}" stroke-width="1.3" stroke-linejoin="round"/>'
            '<path d="M2.5 19.5 L6 11.5 L21.5 11.5 L18 19.5 Z" fill="{A}" stroke="{L}" stroke-width="1.2" stroke-linejoin="round"/>',
    # A downward arrow into a tray.
    "save": '<path d="M3.5 14 L3.5 20.5 L20.5 20.5 L20.5 14" fill="none" stroke="{L}" stroke-width="1.5" stroke-linejoin="round"/>'
            '<path d="M12 3 L12 15" stroke="{A}" stroke-width="2"/>'
            '<path d="M7 10.5 L12 15.5 L17 10.5" fill="none" stroke="{A}" stroke-width="2" stroke-linejoin="round"/>',
    # A printer with its sheet.
    "print": '<rect x="7" y="2.5" width="10" height="6" fill="none" stroke="{L}" stroke-width="1.2"/>'
             '<rect x="2.5" y="8.5" width="19" height="9" rx="1.5" fill="none" stroke="{L}" stroke-width="1.3"/>'
             '<rect x="7" y="14" width="10" height="7.5" fill="{F}" stroke="{L}" stroke-width="1.2"/>'
             '<circle cx="18" cy="11.5" r="1" fill="{A}"/>',
    # Three linked nodes.
    "share": '<path d="M17.5 5.5 L6.5 12 L17.5 18.5" fill="none" stroke="{L}" stroke-width="1.4"/>'
             '<circle cx="17.5" cy="5.5" r="3" fill="{A}" stroke="{L}" stroke-width="1.1"/>'
             '<circle cx="6.5" cy="12" r="3" fill="{A}" stroke="{L}" stroke-width="1.1"/>'
             '<circle cx="17.5" cy="18.5" r="3" fill="{A}" stroke="{L}" stroke-width="1.1"/>',
    # Two rulers meeting in a corner with a guide line.
    "rulers": '<path d="M2.5 2.5 L21.5 2.5 L21.5 7 L7 7 L7 21.5 L2.5 21.5 Z" fill="none" stroke="{L}" stroke-width="1.2" stroke-linejoin="round"/>'
              '<path d="M10 2.5 L10 5 M13.5 2.5 L13.5 4 M17 2.5 L17 5 M2.5 10 L5 10 M2.5 13.5 L4 13.5 M2.5 17 L5 17" stroke="{L}" stroke-width="1"/>'
              '<path d="M14 9 L14 21.5 M9 15 L21.5 15" stroke="{A}" stroke-width="1.3" stroke-dasharray="2 1.5"/>',
    # A curved arrow back, and forward.
    "undo": '<path d="M8 8 L16 8 Q21 8 21 13 Q21 18 16 18 L9 18" fill="none" stroke="{L}" stroke-width="2" stroke-linecap="round"/>'
            '<path d="M8.5 3.5 L3.5 8 L8.5 12.5 Z" fill="{A}" stroke="{A}" stroke-width="1" stroke-linejoin="round"/>',
    "redo": '<path d="M16 8 L8 8 Q3 8 3 13 Q3 18 8 18 L15 18" fill="none" stroke="{L}" stroke-width="2" stroke-linecap="round"/>'
            '<path d="M15.5 3.5 L20.5 8 L15.5 12.5 Z" fill="{A}" stroke="{A}" stroke-width="1" stroke-linejoin="round"/>',
    # A check mark in a ring.
    "ok": '<circle cx="12" cy="12" r="9.5" fill="none" stroke="{L}" stroke-width="1.4"/>'
          '<path d="M7 12.5 L10.5 16 L17 8.5" fill="none" stroke="{A}" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round"/>',
    # A lower-case i in a ring.
    "info": '<circle cx="12" cy="12" r="9.5" fill="none" stroke="{L}" stroke-width="1.4"/>'
            '<circle cx="12" cy="7.3" r="1.4" fill="{A}"/>'
            '<path d="M10 10.5 L12.8 10.5 L12.8 16.5 M10 17 L15 17" fill="none" stroke="{A}" stroke-width="1.8"/>',
    # A question mark in a ring.
    "help": '<circle cx="12" cy="12" r="9.5" fill="none" stroke="{L}" stroke-width="1.4"/>'
            '<path d="M8.8 9.2 Q8.8 6 12 6 Q15.2 6 15.2 8.8 Q15.2 10.8 13 11.8 Q12 12.3 12 14" fill="none" stroke="{A}" '
            'stroke-width="1.9" stroke-linecap="round"/>'
            '<circle cx="12" cy="17.3" r="1.3" fill="{A}"/>',
    # A cog wheel.
    "settings": '<g transform="translate(12 12)"><g fill="{L}">'
                + "".join('<rect x="-1.7" y="-10.5" width="3.4" height="4" rx="0.6" transform="rotate(%d)"/>' % a
                          for a in range(0, 360, 45))
                + '</g><circle r="6.8" fill="{L}"/><circle r="3" fill="{F}"/><circle r="1.4" fill="{A}"/></g>',
    # The share menu's services: a rounded tile with the service's own plain mark, drawn here.
    "facebook": '<rect x="3" y="3" width="18" height="18" rx="3.5" fill="{F}" stroke="{L}" stroke-width="1.2"/>'
                '<path d="M15.5 7.5 Q12.5 7 12.5 10 L12.5 19 M9.5 12 L15.5 12" fill="none" stroke="{A}" '
                'stroke-width="2.2" stroke-linecap="round"/>',
    "twitter": '<rect x="3" y="3" width="18" height="18" rx="3.5" fill="{F}" stroke="{L}" stroke-width="1.2"/>'
               '<path d="M6 15.5 Q9 17 12 16 Q17 14 17 8.5 L18.5 7 L16.5 7.3 Q15 6 13.2 7 Q11.6 8 12 10 '
               'Q8.8 10 6.5 7.5 Q5.8 10.5 8.5 12 Q7.3 12.2 6.8 11.8 Q7.3 14 9.5 14.5 Q8 15.6 6 15.5 Z" '
               'fill="{A}" stroke="{A}" stroke-width="0.6" stroke-linejoin="round"/>',
    "flickr": '<rect x="3" y="3" width="18" height="18" rx="3.5" fill="{F}" stroke="{L}" stroke-width="1.2"/>'
              '<circle cx="8.8" cy="12" r="3.3" fill="{A}"/><circle cx="15.2" cy="12" r="3.3" fill="{L}"/>',
    "tumblr": '<rect x="3" y="3" width="18" height="18" rx="3.5" fill="{F}" stroke="{L}" stroke-width="1.2"/>'
              '<path d="M11 6 L11 15.5 Q11 18 14 18 L15.5 18 M8.5 10 L14.5 10" fill="none" stroke="{A}" '
              'stroke-width="2.2" stroke-linecap="round"/>',
    "google": '<rect x="3" y="3" width="18" height="18" rx="3.5" fill="{F}" stroke="{L}" stroke-width="1.2"/>'
              '<path d="M13 8.6 Q11.9 7.5 10.2 7.5 Q6.5 7.5 6.5 12 Q6.5 16.5 10.2 16.5 Q13.5 16.5 13.8 12.6 L10.5 12.6" '
              'fill="none" stroke="{A}" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"/>'
              '<path d="M17 9.5 L17 14.5 M14.5 12 L19.5 12" stroke="{A}" stroke-width="1.6" stroke-linecap="round"/>',
    "dropbox": '<rect x="3" y="3" width="18" height="18" rx="3.5" fill="{F}" stroke="{L}" stroke-width="1.2"/>'
               '<path d="M6 9.5 L12 6.5 L18 9.5 L12 12.5 Z" fill="{A}" stroke="{A}" stroke-width="0.8" stroke-linejoin="round"/>'
               '<path d="M6 9.5 L6 15 L12 18 L18 15 L18 9.5 M12 12.5 L12 18" fill="none" stroke="{L}" '
               'stroke-width="1.3" stroke-linejoin="round"/>',
}


# The link button's badge, 44x44 pixels: a rounded tile in the accent colour with the product's
# initial (the button opens the product's web page).
LINK_STATES = (("-normal", (96, 150, 200), (255, 255, 255)), ("-normal-hovered", (120, 175, 225), (255, 255, 255)),
               ("-normal-disabled", (110, 110, 110), (170, 170, 170)))
LINK_BODY = ('<rect x="2" y="2" width="40" height="40" rx="8" fill="{A}"/>'
             '<circle cx="21" cy="21" r="10.5" fill="none" stroke="{L}" stroke-width="3.6"/>'
             '<path d="M25 26 L32 33" stroke="{L}" stroke-width="3.6" stroke-linecap="round"/>')
LINK_FOLDER = os.path.join(ROOT, "common")


def write_link_badge(qrc):
    entries = []
    for suffix, accent, line in LINK_STATES:
        name = "click_me%s.svg" % suffix
        write(os.path.join(LINK_FOLDER, name), framed(LINK_BODY.format(A=hexc(accent), L=hexc(line)), 44, 44))
        entries.append(name)
    up = os.path.relpath(LINK_FOLDER, os.path.dirname(qrc)).replace(os.sep, "/")
    with open(qrc, encoding="ascii") as f:
        text = f.read()
    block = ['  <qresource prefix="/png/Resources">']
    block += ['    <file alias="%s">%s/%s</file>' % (name, up, name) for name in entries]
    block.append("  </qresource>")
    write(qrc, text.replace("</RCC>\n", "\n".join(block) + "\n</RCC>\n"))


def main():
    files = {}
    for style, t in THEMES.items():
        for suffix, state in STATES:
            colours = dict(L=hexc(t[state]), F=hexc(t["fill"]),
                           A=hexc(t[state] if state == "disabled" else t["accent"]))
            for name, body in ICONS.items():
                rel = "topbar/%s%s.svg" % (name, suffix)
                write(os.path.join(ROOT, style, rel), svg(body.format(**colours)))
                files.setdefault(style, []).append((name, rel))
    qrc = os.path.join("src", "app", "TopBar.qrc")
    write_qrc(qrc, ROOT, files)
    write_link_badge(qrc)


if __name__ == "__main__":
    main()
