#!/usr/bin/env python3
"""Draws the images of the built-in widget styles under resources/styles.

The light ("NemroStyle") and dark ("DarkStyle") styles get the same set of images in their own
colours: SVG check boxes and radio buttons for every state, the size-grip images, the two
indexed-colour grip images whose colour-table entries 1 to 3 the style recolours while
drawing, and the file-dialog icons. The older style ("OldStyle") gets its five slider images.
The layer panels get their mode, gradient-shape, cap, join and dash icons in both styles.
It also writes src/style/NemroStyle.qrc, which compiles them in.
Run from the repository root: python3 tools/make_style_images.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.join("resources", "styles")


def _chunk(tag, data):
    body = tag + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_rgba(path, rows):
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)
    data = b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b"")
    _write(path, data)


def png_indexed(path, rows, palette):
    """An 8-bit colour-table PNG; `palette` lists RGBA entries, `rows` holds indices."""
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    plte = b"".join(bytes(c[:3]) for c in palette)
    trns = bytes(c[3] for c in palette)
    data = b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0))
    data += _chunk(b"PLTE", plte) + _chunk(b"tRNS", trns)
    data += _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b"")
    _write(path, data)


def _write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as f:
        f.write(data)


def hexc(c):
    return "#%02x%02x%02x" % c[:3]


# Colours per style: frame, fill, hovered fill, pressed fill, disabled frame, disabled fill, mark.
THEMES = {
    "NemroStyle": dict(frame=(100, 100, 100), fill=(246, 246, 246), hover=(255, 255, 255),
                       pressed=(215, 215, 215), dframe=(170, 170, 170), dfill=(232, 232, 232),
                       mark=(60, 60, 66), dmark=(160, 160, 160), accent=(103, 141, 178),
                       icon=(85, 85, 85)),
    "DarkStyle": dict(frame=(27, 29, 32), fill=(84, 90, 99), hover=(104, 111, 123),
                      pressed=(64, 68, 75), dframe=(60, 64, 70), dfill=(66, 70, 77),
                      mark=(230, 230, 230), dmark=(126, 136, 150), accent=(103, 141, 178),
                      icon=(210, 210, 210)),
}

STATES = ["", "-hovered", "-clicked", "-disabled"]


def state_colours(t, suffix):
    frame, fill, mark = t["frame"], t["fill"], t["mark"]
    if suffix == "-hovered":
        fill = t["hover"]
        frame = t["accent"]
    elif suffix == "-clicked":
        fill = t["pressed"]
        frame = t["accent"]
    elif suffix == "-disabled":
        frame, fill, mark = t["dframe"], t["dfill"], t["dmark"]
    return frame, fill, mark


def checkbox_svg(t, kind, suffix):
    frame, fill, mark = state_colours(t, suffix)
    body = ('<rect x="0.5" y="0.5" width="12" height="12" fill="%s" stroke="%s" stroke-width="1"/>'
            % (hexc(fill), hexc(frame)))
    if kind == "checked":
        body += ('<path d="M3 6.5 L5.5 9 L10 3.5" fill="none" stroke="%s" stroke-width="1.8"/>'
                 % hexc(mark))
    elif kind == "partial":
        body += '<rect x="3" y="5.5" width="7" height="2" fill="%s"/>' % hexc(mark)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="13" height="13" viewBox="0 0 13 13">'
            + body + "</svg>\n")


def radio_svg(t, kind, suffix):
    frame, fill, mark = state_colours(t, suffix)
    body = ('<circle cx="6.5" cy="6.5" r="6" fill="%s" stroke="%s" stroke-width="1"/>'
            % (hexc(fill), hexc(frame)))
    if kind == "checked":
        body += '<circle cx="6.5" cy="6.5" r="2.6" fill="%s"/>' % hexc(mark)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="13" height="13" viewBox="0 0 13 13">'
            + body + "</svg>\n")


def size_grip(t, suffix):
    # 16 x 21: the style draws it 5 pixels above the grip, so the lower 16 rows are the grip.
    w, h = 16, 21
    frame, _, mark = state_colours(t, "-disabled" if suffix == "-disabled" else "")
    colour = {"": t["icon"], "-hover": t["accent"], "-clicked": t["frame"],
              "-disabled": t["dmark"]}[suffix]
    rows = [[(0, 0, 0, 0)] * w for _ in range(h)]
    for k in range(3):
        d = 4 + 4 * k
        for i in range(d):
            x, y = w - 2 - i, h - 2 - (d - 1 - i)
            if 0 <= x < w and 5 <= y < h:
                rows[y][x] = colour + (255,)
    return rows


def icon_png(t, name):
    """16 x 16 file-dialog icons drawn from a few rectangles and lines."""
    c = t["icon"] + (255,)
    a = t["accent"] + (255,)
    rows = [[(0, 0, 0, 0)] * 16 for _ in range(16)]

    def put(x, y, col):
        if 0 <= x < 16 and 0 <= y < 16:
            rows[y][x] = col

    def hline(x0, x1, y, col):
        for x in range(x0, x1 + 1):
            put(x, y, col)

    def vline(x, y0, y1, col):
        for y in range(y0, y1 + 1):
            put(x, y, col)

    def arrow(direction, col):
        # A filled triangle and a shaft.
        for i in range(5):
            if direction == "left":
                vline(3 + i, 7 - i, 8 + i, col)
            elif direction == "right":
                vline(12 - i, 7 - i, 8 + i, col)
            else:
                hline(7 - i, 8 + i, 3 + i, col)
        if direction == "left":
            for y in (7, 8):
                hline(8, 13, y, col)
        elif direction == "right":
            for y in (7, 8):
                hline(2, 7, y, col)
        else:
            for x in (7, 8):
                vline(x, 8, 13, col)

    if name in ("arrow_back", "arrow_forward", "to_parent"):
        arrow({"arrow_back": "left", "arrow_forward": "right", "to_parent": "up"}[name], c)
    elif name == "new_folder":
        hline(1, 6, 3, c); hline(1, 14, 5, c); hline(1, 14, 13, c)
        vline(1, 3, 13, c); vline(14, 5, 13, c); vline(6, 3, 5, c)
        hline(6, 10, 9, a); vline(8, 7, 11, a)
    elif name == "view_detail":
        for y in (3, 7, 11):
            hline(1, 3, y, a); hline(1, 3, y + 1, a); hline(5, 14, y, c)
    elif name == "view_list":
        for y in (3, 7, 11):
            hline(1, 2, y, a); hline(4, 14, y, c)
    elif name == "view_thumb":
        for (x0, y0) in ((1, 1), (9, 1), (1, 9), (9, 9)):
            for y in range(y0, y0 + 6):
                hline(x0, x0 + 5, y, c if (y in (y0, y0 + 5)) else a)
    return rows


def palette_line(name, values):
    return '  <color name="%s" %s/>\n' % (name, values)


STANDARD = {
    "NemroStyle": [
        ("WindowText", "0;0;0", "0;0;0", "128;128;128"),
        ("Button", "185;185;185", "185;185;185", "205;207;210"),
        ("Light", "224;224;224", "224;224;224", "226;226;226"),
        ("Midlight", "125;125;125", "125;125;125", "144;144;144"),
        ("Dark", "85;85;85", "85;85;85", "85;85;85"),
        ("Mid", "199;199;199", "203;203;203", "199;199;199"),
        ("Text", "0;0;0", "0;0;0", "199;199;199"),
        ("BrightText", "255;255;255", "255;255;255", "255;255;255"),
        ("ButtonText", "0;0;0", "0;0;0", "128;128;128"),
        ("Base", "246;246;246", "246;246;246", "239;239;239"),
        ("Window", "224;224;224", "224;224;224", "224;224;224"),
        ("Shadow", "125;125;125", "125;125;125", "224;224;224"),
        ("Highlight", "103;141;178", "103;141;178", "86;117;148"),
        ("HighlightedText", "255;255;255", "255;255;255", "255;255;255"),
        ("Link", "0;140;17", "0;140;17", "0;0;238"),
        ("LinkVisited", "0;140;17", "0;140;17", "82;24;139"),
        ("AlternateBase", "224;224;224", "224;224;224", "224;224;224"),
    ],
    "DarkStyle": [
        ("WindowText", "230;230;230", "230;230;230", "174;174;174"),
        ("Button", "84;90;99", "84;90;99", "76;80;87"),
        ("Light", "81;87;96", "81;87;96", "81;87;96"),
        ("Midlight", "134;135;138", "134;135;138", "92;99;110"),
        ("Dark", "27;29;32", "27;29;32", "27;29;32"),
        ("Mid", "37;37;41", "37;37;41", "42;42;46"),
        ("Text", "255;255;255", "255;255;255", "126;136;150"),
        ("BrightText", "224;225;227", "224;225;227", "204;205;207"),
        ("ButtonText", "255;255;255", "255;255;255", "126;136;150"),
        ("Base", "84;90;99", "84;90;99", "54;58;64"),
        ("Window", "54;58;64", "54;58;64", "54;58;64"),
        ("Shadow", "54;58;64", "54;58;64", "54;58;64"),
        ("Highlight", "103;141;178", "103;141;178", "86;117;148"),
        ("HighlightedText", "255;255;255", "255;255;255", "255;255;255"),
        ("Link", "123;250;126", "123;250;126", "0;0;238"),
        ("LinkVisited", "123;250;126", "123;250;126", "82;24;139"),
        ("AlternateBase", "94;101;112", "94;101;112", "94;101;112"),
        ("ToolTipBase", "255;255;220", "255;255;220", "255;255;220"),
        ("ToolTipText", "0;0;0", "0;0;0", "0;0;0"),
    ],
}

# name, main style, dark style ("-" for no entry)
EXTENDED = [
    ("ToolButtonHighlight", "81;81;91;255", "131;131;141;255"),
    ("MenuItemHighlight", "81;81;91;255", "32;32;34;255"),
    ("Button2", "-", "161;161;171;255"),
    ("Splitter1", "255;255;255;128", "255;255;255;128"),
    ("ChartPen", "0;0;0;255", "44;44;44;255"),
    ("ChartGrid", "187;187;187;255", "187;187;187;255"),
    ("Layers1", "255;0;0;255", "255;0;0;255"),
    ("Layers2", "255;255;255;255", "179;179;179;255"),
    ("Layers3", "0;0;0;255", "30;30;30;255"),
    ("ColorComponent1", "85;85;85;255", "85;85;85;255"),
    ("RangeGradientSlider1", "135;131;126;255", "135;131;126;255"),
    ("RangeGradientSlider2", "255;255;255;255", "255;255;255;255"),
    ("ColorWidget2Pen", "200;0;0;255", "200;0;0;255"),
    ("ColorPalette1", "0;0;0;100", "0;0;0;100"),
    ("ColorPalette2", "255;255;255;155", "255;255;255;155"),
    ("ColorPaletteDelimiter", "255;255;255;255", "255;255;255;255"),
    ("ColorPaletteInnerFrame", "217;217;217;255", "217;217;217;255"),
    ("ColorPaletteGradient0", "119;119;119;255", "80;80;80;255"),
    ("ColorPaletteGradient1", "185;185;185;255", "185;185;185;255"),
    ("ColorPaletteGradient2", "0;0;3;0", "0;0;3;0"),
    ("ColorBasketDark", "153;153;153;255", "36;38;42;255"),
    ("ColorBasketLight", "255;255;255;255", "81;87;96;255"),
    ("ColorBasketSelected", "255;255;255;255", "104;111;123;255"),
    ("ColorBasketNormal", "0;0;0;0", "0;0;0;0"),
    ("ColorButton1", "192;220;192;255", "192;220;192;255"),
    ("ColorButton2", "217;217;217;255", "217;217;217;255"),
    ("ColorButton3", "119;119;119;255", "119;119;119;255"),
    ("ColorButton4", "185;185;185;255", "185;185;185;255"),
    ("ColorButton5", "255;255;255;255", "255;255;255;255"),
    ("ComponentDark", "162;162;162;255", "37;37;37;255"),
    ("ComponentLight", "255;255;255;255", "119;119;119;255"),
    ("ViewportTilteScheme", "255;255;255;160", "255;255;255;160"),
    ("ZipViewUiBase", "255;255;255;255", "54;58;64;255"),
    ("ZipViewUiHighlight", "176;176;176;255", "100;107;119;255"),
    ("ZipViewUiText", "112;112;112;255", "22;24;26;255"),
    ("OverlayEdge", "0;160;255;255", "255;160;0;255"),
    ("OverlayTransparent", "0;160;255;100", "255;160;0;100"),
    ("SwatchesLine", "85;85;85;255", "85;85;85;255"),
    ("HintText", "255;255;255;255", "201;201;201;255"),
    ("HintBackground", "136;136;136;255", "102;102;102;255"),
    ("SepartingLines", "112;112;112;255", "112;112;112;255"),
    ("TabLineHighlight", "85;85;85;255", "166;171;179;255"),
    ("TabLineShadow", "161;161;161;255", "81;87;96;255"),
    ("TabShadow", "199;199;199;255", "56;62;70;255"),
    ("TabBorder", "255;255;255;255", "81;87;96;255"),
    ("WindowTitle", "75;75;75;255", "174;175;178;255"),
    ("WindowBorder", "85;85;85;255", "134;135;138;255"),
    ("RulersBackground", "255;255;255;255", "176;176;176;255"),
    ("RulersMarks", "0;0;0;255", "0;0;0;255"),
    ("RulersMouseMark", "136;136;136;255", "136;136;136;255"),
    ("NavigatorTicks", "136;136;136;255", "160;160;160;255"),
    ("RollupHeaderColor", "200;200;200;255", "40;43;48;255"),
    ("IndicatorArrowBase", "85;85;85;255", "194;194;194;255"),
    ("IndicatorArrowShadow", "85;85;85;255", "121;123;126;255"),
    ("IndicatorArrowHidhlight", "255;255;255;255", "255;255;255;255"),
    ("IndicatorArrowDisabled", "200;200;200;255", "121;123;126;255"),
    ("SliderFrame", "100;100;100;255", "37;37;41;255"),
    ("SliderArrow", "100;100;100;255", "224;225;227;255"),
    ("TopBarBackground", "106;106;106;255", "54;58;64;255"),
    ("ProgressBarBackground", "200;200;200;255", "63;68;74;255"),
    ("ProgressBarItem", "106;106;106;255", "136;136;136;255"),
    ("ShowCaseCheckedItem", "198;198;198;255", "131;131;131;255"),
]


def palettes(style):
    head = '<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE palette>\n<palette version="1.0">\n'
    std = head + "".join(palette_line(n, 'active="%s" inactive="%s" disabled="%s"' % (a, i, d))
                         for n, a, i, d in STANDARD[style]) + "</palette>\n"
    col = 1 if style == "NemroStyle" else 2
    ext = head + "".join(palette_line(e[0], 'active="%s"' % e[col])
                         for e in EXTENDED if e[col] != "-") + "</palette>\n"
    return std, ext


# The layer panels' icons (20 x 20): fill and stroke modes, gradient shapes, the reverse
# button, line caps, line joins and dash styles. Every icon has a normal and a disabled picture.
def panel_icons(t, disabled):
    c = hexc(t["dmark"] if disabled else t["icon"])
    red = "#b04040" if not disabled else hexc(t["dmark"])
    light = hexc(t["fill"] if not disabled else t["dfill"])

    def svg(body, defs=""):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">'
                + ("<defs>" + defs + "</defs>" if defs else "") + body + "</svg>\n")

    def grad(kind, stops, extra=""):
        s = "".join('<stop offset="%s" stop-color="%s"/>' % (o, col) for o, col in stops)
        if kind == "linear":
            return '<linearGradient id="g" x1="0" y1="0" x2="1" y2="0"%s>%s</linearGradient>' % (extra, s)
        return '<radialGradient id="g" cx="0.5" cy="0.5" r="0.5">%s</radialGradient>' % s

    frame = '<rect x="3.5" y="3.5" width="13" height="13" fill="%s" stroke="%s"/>'
    icons = {}
    icons["select_no_color_mode"] = svg(frame % ("none", c) + '<line x1="4" y1="16" x2="16" y2="4" stroke="%s" stroke-width="1.5"/>' % red)
    icons["select_solid_mode"] = svg(frame % (c, c))
    icons["select_gradient_mode"] = svg(frame % ("url(#g)", c), grad("linear", [(0, c), (1, light)]))
    box = '<rect x="2.5" y="4.5" width="15" height="11" fill="url(#g)" stroke="%s"/>' % c
    icons["Gradient/gradient_linear"] = svg(box, grad("linear", [(0, c), (1, light)]))
    icons["Gradient/gradient_radial"] = svg(box, grad("radial", [(0, light), (1, c)]))
    icons["Gradient/gradient_reflected"] = svg(box, grad("linear", [(0, light), (0.5, c), (1, light)]))
    wedges = ""
    for i in range(8):
        a0, a1 = 2 * math.pi * i / 8, 2 * math.pi * (i + 1) / 8
        x0, y0 = 10 + 7 * math.cos(a0), 10 - 7 * math.sin(a0)
        x1, y1 = 10 + 7 * math.cos(a1), 10 - 7 * math.sin(a1)
        shade = "%.3f" % (0.15 + 0.85 * i / 7)
        wedges += ('<path d="M10,10 L%.3f,%.3f A7,7 0 0,0 %.3f,%.3f Z" fill="%s" fill-opacity="%s"/>'
                   % (x0, y0, x1, y1, c, shade))
    icons["Gradient/gradient_angle"] = svg(wedges + '<circle cx="10" cy="10" r="7" fill="none" stroke="%s"/>' % c)
    diamonds = ""
    for i, r in enumerate((7, 5, 3, 1.5)):
        diamonds += ('<path d="M10,%s L%s,10 L10,%s L%s,10 Z" fill="%s" fill-opacity="%.3f"/>'
                     % (10 - r, 10 + r, 10 + r, 10 - r, c, 0.25 + 0.25 * i))
    icons["Gradient/gradient_diamond"] = svg(diamonds)
    icons["Gradient/reverse_gradient"] = svg(
        '<path d="M3,10 H17 M3,10 L7,6 M3,10 L7,14 M17,10 L13,6 M17,10 L13,14" fill="none" stroke="%s" '
        'stroke-width="1.5" stroke-linecap="round"/>' % c)
    guide = '<line x1="12.5" y1="2" x2="12.5" y2="18" stroke="%s" stroke-width="1" stroke-dasharray="2,1"/>' % red
    for name, cap in (("flat_cap", "butt"), ("square_cap", "square"), ("round_cap", "round")):
        icons[name] = svg('<line x1="2" y1="10" x2="12.5" y2="10" stroke="%s" stroke-width="7" stroke-linecap="%s"/>'
                          % (c, cap) + guide)
    for name, join in (("miter_join", "miter"), ("bevel_join", "bevel"), ("round_join", "round")):
        icons[name] = svg('<path d="M3,17 L8,6 L17,17" fill="none" stroke="%s" stroke-width="5" stroke-linejoin="%s"/>'
                          % (c, join))
    for name, dash in (("stroke_line", ""), ("stroke_dash", "4,2"), ("stroke_dot", "1.5,1.5"),
                       ("stroke_dash_dot", "4,1.5,1.5,1.5"), ("stroke_dash_dot_dot", "4,1.5,1.5,1.5,1.5,1.5")):
        attr = ' stroke-dasharray="%s"' % dash if dash else ""
        icons[name] = svg('<line x1="1" y1="10" x2="19" y2="10" stroke="%s" stroke-width="1.5"%s/>' % (c, attr))
    # The transform panel's two switches: the offset measured from the pivot (a cross-hair on a
    # dashed frame) and the kept aspect ratio (a chain link).
    icons["XForm/relative_point"] = svg(
        '<rect x="3.5" y="3.5" width="13" height="13" fill="none" stroke="%s" stroke-dasharray="2,1.5"/>' % c
        + '<circle cx="10" cy="10" r="2.5" fill="none" stroke="%s" stroke-width="1.3"/>' % red
        + '<path d="M10,5 V7.5 M10,12.5 V15 M5,10 H7.5 M12.5,10 H15" stroke="%s" stroke-width="1.3"/>' % red)
    icons["XForm/aspect_ratio"] = svg(
        '<rect x="2.5" y="7" width="8" height="6" rx="3" fill="none" stroke="%s" stroke-width="1.6"/>' % c
        + '<rect x="9.5" y="7" width="8" height="6" rx="3" fill="none" stroke="%s" stroke-width="1.6"/>' % c)
    return icons


# The text editor panel's icons (20 x 20): letter case, baseline, underline and strike-out, the
# colour picker, antialiasing, paragraph alignment, margins and the first-line indent. The
# letters are drawn as strokes (no font is needed to show them).
def text_icons(t, disabled):
    c = hexc(t["dmark"] if disabled else t["icon"])
    accent = hexc(t["dmark"] if disabled else t["accent"])
    light = hexc(t["dfill"] if disabled else t["fill"])

    def svg(body):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">'
                + body + "</svg>\n")

    def stroke(d, colour=None, width=1.5):
        return ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
                'stroke-linejoin="round"/>' % (d, colour or c, width))

    # Letters in a box (x, top, width, height): capitals and small letters.
    def cap_a(x, top, w, h):
        return "M%s,%s L%s,%s L%s,%s M%s,%s H%s" % (x, top + h, x + w / 2, top, x + w, top + h,
                                                x + w * 0.22, top + h * 0.65, x + w * 0.78)

    def cap_b(x, top, w, h):
        m = top + h * 0.47
        return ("M%s,%s V%s H%s Q%s,%s %s,%s Q%s,%s %s,%s H%s M%s,%s H%s Q%s,%s %s,%s Q%s,%s %s,%s H%s"
                % (x, top, top + h, x + w * 0.62, x + w, top + h, x + w, (m + top + h) / 2, x + w, m, x + w * 0.62, m,
                   x, x, top, x + w * 0.55, x + w * 0.92, top, x + w * 0.92, (top + m) / 2, x + w * 0.92, m,
                   x + w * 0.55, m, x))

    def small_a(x, top, w, h):
        r = w / 2
        cy = top + h - r
        return "M%s,%s A%s,%s 0 1,0 %s,%s A%s,%s 0 1,0 %s,%s M%s,%s V%s" % (
            x + w, cy, r, r, x, cy, r, r, x + w, cy, x + w, top, top + h)

    def small_b(x, top, w, h):
        r = w / 2
        cy = top + h - r
        return "M%s,%s V%s M%s,%s A%s,%s 0 1,1 %s,%s A%s,%s 0 1,1 %s,%s" % (
            x, top - h * 0.6, top + h, x, cy, r, r, x + w, cy, r, r, x, cy)

    icons = {}
    icons["upper_caps"] = svg(stroke(cap_a(1.5, 5, 7, 10)) + stroke(cap_b(11, 5, 6.5, 10)))
    icons["lower_caps"] = svg(stroke(small_a(2, 8.5, 6, 6.5)) + stroke(small_b(11.5, 8.5, 6, 6.5)))
    icons["small_caps"] = svg(stroke(cap_a(1.5, 4, 7.5, 11)) + stroke(cap_b(12, 8.5, 5, 6.5)))
    base_a = cap_a(2, 5, 8, 10)
    icons["subscript"] = svg(stroke(base_a) + stroke("M12.5,13 L17,18 M17,13 L12.5,18", accent, 1.3))
    icons["superscript"] = svg(stroke(cap_a(2, 6, 8, 10)) + stroke("M12.5,2 L17,7 M17,2 L12.5,7", accent, 1.3))
    icons["underline"] = svg(stroke("M6,3 V10.5 Q6,14 10,14 Q14,14 14,10.5 V3") + stroke("M4,17.5 H16", accent))
    icons["strikeout"] = svg(stroke("M14,5 Q13,3 10,3 Q6,3 6,6 Q6,8.5 10,9.5 Q14,10.5 14,13.5 Q14,16.5 10,16.5 "
                                    "Q6.5,16.5 5.5,14") + stroke("M3,10 H17", accent))
    icons["text_antialias"] = svg(
        '<path d="M3,17 L9,3 L15,17" fill="none" stroke="%s" stroke-width="3" stroke-opacity="0.35" '
        'stroke-linejoin="round"/>' % c + stroke("M3,17 L9,3 L15,17 M5.5,12 H12.5"))
    icons["align_left"] = svg(stroke("M3,4.5 H17 M3,8 H12 M3,11.5 H17 M3,15 H10"))
    icons["align_hcenter"] = svg(stroke("M3,4.5 H17 M5.5,8 H14.5 M3,11.5 H17 M6.5,15 H13.5"))
    icons["align_right"] = svg(stroke("M3,4.5 H17 M8,8 H17 M3,11.5 H17 M10,15 H17"))
    icons["align_justify"] = svg(stroke("M3,4.5 H17 M3,8 H17 M3,11.5 H17 M3,15 H17"))
    lines = stroke("M8,6 H17 M8,10 H17 M8,14 H17", c, 1.3)
    icons["left_margin"] = svg(stroke("M3,3 V17", accent, 1.3) + stroke("M3.5,10 H7 M5.5,8 L7.5,10 L5.5,12", accent, 1.2)
                               + lines)
    icons["right_margin"] = svg(stroke("M17,3 V17", accent, 1.3) + stroke("M16.5,10 H13 M14.5,8 L12.5,10 L14.5,12", accent, 1.2)
                                + stroke("M3,6 H12 M3,10 H12 M3,14 H12", c, 1.3))
    icons["intend_first_line"] = svg(stroke("M9,5 H17 M3,9 H17 M3,13 H17 M3,17 H14", c, 1.3)
                                     + stroke("M2.5,5 H6.5 M5,3.2 L6.8,5 L5,6.8", accent, 1.2))
    # The colour picker: a pipette whose tip is filled with the picked colour.
    eyedropper = ('<path d="M12.5,3.5 L16.5,7.5 L14.5,9.5 L10.5,5.5 Z" fill="%s" stroke="%s" stroke-linejoin="round"/>'
                  % (c, c) +
                  '<path d="M11.5,6.5 L4.5,13.5 L3.5,16.5 L6.5,15.5 L13.5,8.5" fill="%s" stroke="%s" '
                  'stroke-linejoin="round"/>' % (light, c) +
                  '<path d="M7.5,10.5 L4.5,13.5 L3.5,16.5 L6.5,15.5 L9.5,12.5 Z" fill="%s"/>' % accent)
    # The levels and curves droppers: the same pipette with a white, grey or black tip (the
    # point it sets), and one with a plus for the curves panel's add-point dropper.
    def pipette(tip, extra=""):
        return svg('<path d="M12.5,3.5 L16.5,7.5 L14.5,9.5 L10.5,5.5 Z" fill="%s" stroke="%s" stroke-linejoin="round"/>'
                   % (c, c) +
                   '<path d="M11.5,6.5 L4.5,13.5 L3.5,16.5 L6.5,15.5 L13.5,8.5" fill="%s" stroke="%s" '
                   'stroke-linejoin="round"/>' % (light, c) +
                   '<path d="M7.5,10.5 L4.5,13.5 L3.5,16.5 L6.5,15.5 L9.5,12.5 Z" fill="%s" stroke="%s" '
                   'stroke-width="0.6"/>' % (tip, c) + extra)
    grey = hexc(t["dmark"]) if disabled else "#808080"
    black = hexc(t["dmark"]) if disabled else "#000000"
    white = light if disabled else "#ffffff"
    plus = stroke("M14.5,13 V18 M12,15.5 H17", accent, 1.4)
    pickers = {"white-eyedropper": svg(eyedropper), "gray-eyedropper": pipette(grey),
               "black-eyedropper": pipette(black), "point-eyedropper": pipette(white, plus)}
    # The curves panel's two ways of editing: a spline through points and the free-hand pen.
    icons_curves = {
        "Curves/spline_mode": svg(stroke("M3,16 C7,16 8,4 17,4", c, 1.3)
                                  + '<rect x="8.5" y="8.5" width="3" height="3" fill="%s"/>' % accent),
        "Curves/pen_mode": svg(stroke("M3,15 L5,12 L7,14 L10,8 L12,10 L15,5", c, 1.3)
                               + stroke("M14,3.5 L16.5,6 L11,11.5 L9,12 L9.5,10 Z", accent, 1.0)),
    }
    pickers.update(icons_curves)
    return {("Text/" + k): v for k, v in icons.items()}, pickers


def main():
    for style, t in THEMES.items():
        base = os.path.join(ROOT, style)
        for kind in ("normal", "checked", "partial"):
            for suffix in STATES:
                _write(os.path.join(base, "skin", "checkbox-%s%s.svg" % (kind, suffix)),
                       checkbox_svg(t, kind, suffix))
        for kind in ("normal", "checked"):
            for suffix in STATES:
                _write(os.path.join(base, "skin", "radiobutton-%s%s.svg" % (kind, suffix)),
                       radio_svg(t, kind, suffix))
        for suffix in ("", "-hover", "-clicked", "-disabled"):
            png_rgba(os.path.join(base, "skin", "statusbar-resizeico%s.png" % suffix),
                     size_grip(t, suffix))
        # Grip images: index 0 transparent, 1 dark dot, 2 its soft edge, 3 light highlight.
        pal = [(0, 0, 0, 0), (0, 0, 0, 255), (128, 128, 128, 255), (255, 255, 255, 255)]
        png_indexed(os.path.join(base, "skin", "toolbar-handle-simple.png"),
                    [[1, 2, 0], [2, 3, 0], [0, 0, 0]], pal)
        png_indexed(os.path.join(base, "skin", "toolbar-handle.png"),
                    [[1, 2, 0, 0], [2, 3, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0]], pal)
        for name in ("to_parent", "new_folder", "view_detail", "view_thumb", "view_list",
                     "arrow_back", "arrow_forward"):
            png_rgba(os.path.join(base, "std", name + ".png"), icon_png(t, name))
        for disabled, suffix in ((False, "-normal"), (True, "-normal-disabled")):
            for name, data in panel_icons(t, disabled).items():
                _write(os.path.join(base, "DocumentFilters", name + suffix + ".svg"), data)
            text, picker = text_icons(t, disabled)
            for name, data in list(text.items()) + list(picker.items()):
                _write(os.path.join(base, "DocumentFilters", name + suffix + ".svg"), data)
        std, ext = palettes(style)
        _write(os.path.join(base, "Standard.palette"), std)
        _write(os.path.join(base, "Extended.palette"), ext)

    old = os.path.join(ROOT, "OldStyle", "skin")
    blue = [[(70, 110, 170, 255)] for _ in range(8)]
    grey = [[(190, 190, 190, 255)] for _ in range(8)]
    png_rgba(os.path.join(old, "slider_blue_brush.png"), blue)
    png_rgba(os.path.join(old, "slider_grey_brush.png"), grey)
    png_rgba(os.path.join(old, "slider_left_brush.png"),
             [[(50, 80, 130, 255), (70, 110, 170, 255)] for _ in range(8)])
    png_rgba(os.path.join(old, "slider_right_brush.png"),
             [[(190, 190, 190, 255), (140, 140, 140, 255)] for _ in range(8)])
    png_rgba(os.path.join(old, "slider_brush.png"),
             [[(60, 60, 60, 255), (230, 230, 230, 255), (60, 60, 60, 255)] for _ in range(8)])


def write_qrc():
    lines = ["<RCC>"]
    for style, prefix in (("NemroStyle", "/Styles/NemroStyle"), ("DarkStyle", "/Styles/DarkStyle"),
                          ("OldStyle", "/OldStyle")):
        lines.append('  <qresource prefix="%s">' % prefix)
        base = os.path.join(ROOT, style)
        files = []
        for folder, _, names in os.walk(base):
            for name in names:
                files.append(os.path.relpath(os.path.join(folder, name), base))
        for f in sorted(files):
            lines.append('    <file alias="%s">../../resources/styles/%s/%s</file>' % (f, style, f))
        lines.append("  </qresource>")
    lines.append("</RCC>")
    _write(os.path.join("src", "style", "NemroStyle.qrc"), "\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
    write_qrc()
