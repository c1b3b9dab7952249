#!/usr/bin/env python3
"""Draws the document panels' pictures (layers, channels, history and selections panels) for the
light and dark styles.

  components/<name>   see ICONS below; 16x16 pixels, in the normal and the disabled state

Pictures that show an on/off state (layers_visible, layers_link) have a "-checked" picture for
"on"; their "-normal" picture is the "off" look (nothing for the eye, a faint chain for the link).
They are written under resources/components/<style>/components/, and src/app/Components.qrc
compiles them in under the style's resource prefix, where the style's icon lookup finds them.
Run from the repository root: python3 tools/make_component_icons.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from iconkit import hexc, svg as framed, write, write_qrc  # noqa: E402

ROOT = os.path.join("resources", "components")

THEMES = {
    "NemroStyle": dict(line=(62, 62, 66), fill=(250, 250, 250), accent=(90, 130, 170), grey=(165, 165, 165),
                       red=(200, 60, 60)),
    "DarkStyle": dict(line=(222, 222, 222), fill=(84, 90, 99), accent=(120, 165, 210), grey=(118, 126, 138),
                      red=(220, 90, 90)),
}


def svg(body):
    return framed(body, 16, 16)


SHEET = ('<path d="M3.5 1.5 L9.5 1.5 L12.5 4.5 L12.5 14.5 L3.5 14.5 Z" fill="{F}" stroke="{L}" stroke-linejoin="round"/>'
         '<path d="M9.5 1.5 L9.5 4.5 L12.5 4.5" fill="none" stroke="{L}"/>')
PLUS = '<path d="M12 8.5 L12 15.5 M8.5 12 L15.5 12" stroke="{A}" stroke-width="2"/>'
LAYERS = ('<path d="M8 7.5 L14.5 10.5 L8 13.5 L1.5 10.5 Z" fill="{F}" stroke="{L}" stroke-linejoin="round"/>'
          '<path d="M8 2.5 L14.5 5.5 L8 8.5 L1.5 5.5 Z" fill="{F}" stroke="{L}" stroke-linejoin="round"/>')
FOLDER = ('<path d="M1.5 3.5 L6 3.5 L7.5 5 L14.5 5 L14.5 13.5 L1.5 13.5 Z" fill="{F}" stroke="{L}" '
          'stroke-linejoin="round"/>')
FOLDER_OPEN = ('<path d="M1.5 3.5 L6 3.5 L7.5 5 L13.5 5 L13.5 7" fill="none" stroke="{L}" stroke-linejoin="round"/>'
               '<path d="M1.5 3.5 L1.5 13.5 L13 13.5 L15.5 7 L4 7 L1.5 13.5" fill="{F}" stroke="{L}" '
               'stroke-linejoin="round"/>')
BODY = '<rect x="3.5" y="7.5" width="9" height="7" rx="1" fill="{F}" stroke="{L}"/>'
SHACKLE = '<path d="M5.5 7.5 L5.5 5 A2.5 2.5 0 0 1 10.5 5 L10.5 7.5" fill="none" stroke="{L}" stroke-width="1.3"/>'
SHACKLE_OPEN = '<path d="M5.5 7.5 L5.5 4.5 A2.5 2.5 0 0 1 10.5 4.5" fill="none" stroke="{L}" stroke-width="1.3"/>'
CHAIN = ('<rect x="1.5" y="5.5" width="7" height="5" rx="2.5" fill="none" stroke="{L}" stroke-width="1.3"/>'
         '<rect x="7.5" y="5.5" width="7" height="5" rx="2.5" fill="none" stroke="{L}" stroke-width="1.3"/>')
EYE = ('<path d="M1 8 Q8 1.5 15 8 Q8 14.5 1 8 Z" fill="{F}" stroke="{L}" stroke-width="1.1"/>'
       '<circle cx="8" cy="8" r="2.6" fill="{A}"/><circle cx="8" cy="8" r="1.1" fill="{L}"/>')
ARROW_BACK = ('<path d="M5 5.5 L10 5.5 Q14 5.5 14 9.5 Q14 13.5 10 13.5 L6 13.5" fill="none" stroke="{L}" '
              'stroke-width="1.6" stroke-linecap="round"/><path d="M5.5 2 L1.5 5.5 L5.5 9 Z" fill="{A}"/>')
ARROW_FORWARD = ('<path d="M11 5.5 L6 5.5 Q2 5.5 2 9.5 Q2 13.5 6 13.5 L10 13.5" fill="none" stroke="{L}" '
                 'stroke-width="1.6" stroke-linecap="round"/><path d="M10.5 2 L14.5 5.5 L10.5 9 Z" fill="{A}"/>')
SQUARE = '<rect x="2.5" y="2.5" width="11" height="11" fill="{C}" stroke="{L}"/>'

ICONS = {
    "add": '<path d="M8 2 L8 14 M2 8 L14 8" stroke="{A}" stroke-width="2.4"/>',
    "delete": ('<path d="M2.5 4.5 L13.5 4.5 M6 4.5 L6 2.5 L10 2.5 L10 4.5" fill="none" stroke="{L}"/>'
               '<path d="M3.5 4.5 L4.5 14.5 L11.5 14.5 L12.5 4.5" fill="{F}" stroke="{L}" stroke-linejoin="round"/>'
               '<path d="M6.5 7 L6.5 12.5 M9.5 7 L9.5 12.5" stroke="{L}"/>'),
    "load": FOLDER + '<path d="M8 12 L8 6.5 M5.5 9 L8 6.5 L10.5 9" fill="none" stroke="{A}" stroke-width="1.5"/>',
    "save": ('<path d="M2.5 2.5 L12 2.5 L13.5 4 L13.5 13.5 L2.5 13.5 Z" fill="{F}" stroke="{L}" stroke-linejoin="round"/>'
             '<rect x="5" y="2.5" width="6" height="4" fill="{A}" stroke="{L}"/>'
             '<rect x="4.5" y="9.5" width="7" height="4" fill="none" stroke="{L}"/>'),
    "newdoc": SHEET + PLUS,
    "newlayer": LAYERS + PLUS,
    "newgroup": FOLDER + PLUS,
    "newmask": ('<rect x="1.5" y="1.5" width="11" height="11" fill="{F}" stroke="{L}"/>'
                '<circle cx="7" cy="7" r="3.5" fill="{L}"/>' + PLUS),
    "neweffect": ('<path d="M6.5 1 L7.8 4.7 L11.5 4.9 L8.6 7.2 L9.6 11 L6.5 8.8 L3.4 11 L4.4 7.2 L1.5 4.9 L5.2 4.7 Z" '
                  'fill="{F}" stroke="{L}" stroke-linejoin="round"/>' + PLUS),
    "checkpoint": ('<path d="M4 15 L4 1.5" stroke="{L}" stroke-width="1.4"/>'
                   '<path d="M4.5 2 L13.5 2 L11 5 L13.5 8 L4.5 8 Z" fill="{A}" stroke="{L}" stroke-linejoin="round"/>'),
    "undo": ARROW_BACK,
    "redo": ARROW_FORWARD,
    "undo_collapse": ('<path d="M3 2.5 L13 2.5 M3 13.5 L13 13.5" stroke="{L}" stroke-width="1.3"/>'
                      '<path d="M8 3.5 L8 6.5 M5.5 4.5 L8 7 L10.5 4.5 M8 12.5 L8 9.5 M5.5 11.5 L8 9 L10.5 11.5" '
                      'fill="none" stroke="{A}" stroke-width="1.4"/>'),
    "undo_group_up": ('<path d="M3 14 L3 9 L13 9" fill="none" stroke="{L}" stroke-width="1.3"/>'
                      '<path d="M10 13 L10 3 M6.5 6.5 L10 3 L13.5 6.5" fill="none" stroke="{A}" stroke-width="1.6"/>'),
    "layers_group": FOLDER,
    "layers_group_open": FOLDER_OPEN,
    "layers_text": ('<path d="M2.5 2.5 L13.5 2.5 L13.5 5 L12.5 5 Q12.5 3.8 11 3.8 L9.2 3.8 L9.2 12.5 L11 12.5 L11 13.5 '
                    'L5 13.5 L5 12.5 L6.8 12.5 L6.8 3.8 L5 3.8 Q3.5 3.8 3.5 5 L2.5 5 Z" fill="{L}"/>'),
    "layers_unlock": BODY + SHACKLE_OPEN,
    "layers_lock_all": BODY + SHACKLE + '<rect x="5" y="9" width="6" height="4" fill="{L}"/>',
    "layers_lock_alpha": BODY + SHACKLE + ('<rect x="5" y="9" width="3" height="2" fill="{L}"/>'
                                           '<rect x="8" y="11" width="3" height="2" fill="{L}"/>'),
    "layers_lock_color": BODY + SHACKLE + '<rect x="5" y="9" width="6" height="4" fill="{R}"/>',
    "layers_lock_move": BODY + SHACKLE + ('<path d="M5 11 L11 11 M8 8.8 L8 13.2" stroke="{L}"/>'),
    "layers_params_adjust": ('<circle cx="8" cy="8" r="6" fill="{F}" stroke="{L}"/>'
                             '<path d="M8 2 A6 6 0 0 1 8 14 Z" fill="{L}"/>'),
    "layers_params_shapes": ('<rect x="1.5" y="6.5" width="7" height="7" fill="{F}" stroke="{L}"/>'
                             '<circle cx="10.5" cy="5.5" r="4" fill="{A}" stroke="{L}"/>'),
    "layers_params_artistic": ('<path d="M14 2 L8 8" stroke="{L}" stroke-width="1.8" stroke-linecap="round"/>'
                               '<path d="M7.5 7.5 L9 9 Q8 13 2 14 Q3 8.5 7.5 7.5 Z" fill="{A}" stroke="{L}" '
                               'stroke-width="0.8"/>'),
    "channels_draw_direct": '<rect x="2.5" y="2.5" width="11" height="11" fill="{F}" stroke="{L}"/>'
                            '<path d="M2.5 13.5 L13.5 2.5 L13.5 13.5 Z" fill="{L}"/>',
    "channels_draw_inverted_mask": '<rect x="2.5" y="2.5" width="11" height="11" fill="{L}" stroke="{L}"/>'
                                   '<circle cx="8" cy="8" r="3.5" fill="{F}"/>',
    "channels_draw_on_black": SQUARE.replace("{C}", "#000000") + '<circle cx="8" cy="8" r="3.5" fill="{A}"/>',
    "channels_draw_on_white": SQUARE.replace("{C}", "#ffffff") + '<circle cx="8" cy="8" r="3.5" fill="{A}"/>',
    "channels_draw_quick_mask": SQUARE.replace("{C}", "{F}") + '<circle cx="8" cy="8" r="4" fill="{R}" fill-opacity="0.7"/>',
}

# On/off pictures: "-checked" is "on", "-normal" the "off" look.
TOGGLES = {
    "layers_visible": (EYE, ""),
    "layers_link": (CHAIN, '<g opacity="0.3">' + CHAIN + "</g>"),
}


def main():
    files = {}
    for style, t in THEMES.items():
        for disabled, tail in ((False, ""), (True, "-disabled")):
            grey = hexc(t["grey"])
            colours = dict(L=grey if disabled else hexc(t["line"]), F=hexc(t["fill"]),
                           A=grey if disabled else hexc(t["accent"]), R=grey if disabled else hexc(t["red"]))
            pictures = {}
            for name, body in ICONS.items():
                pictures["%s-normal%s" % (name, tail)] = body
            for name, (on, off) in TOGGLES.items():
                pictures["%s-checked%s" % (name, tail)] = on
                pictures["%s-normal%s" % (name, tail)] = off
            for stem, body in pictures.items():
                rel = "components/%s.svg" % stem
                write(os.path.join(ROOT, style, rel), svg(body.format(**colours)))
                files.setdefault(style, []).append((stem, rel))
    write_qrc(os.path.join("src", "app", "Components.qrc"), ROOT, files)


if __name__ == "__main__":
    main()
