"""What the icon scripts share: the styles' icon colours, SVG framing, writing the pictures of
every style in the normal and disabled state, and the Qt resource file that compiles them in
under each style's prefix (/Styles/<style>), where the style's icon lookup finds them; and the
bytes of an 8-bit RGBA PNG for the pictures drawn pixel by pixel."""
import os
import struct
import zlib

# Line colour, fill colour and accent per style; disabled icons use the grey.
THEMES = {
    "NemroStyle": dict(line=(70, 70, 74), fill=(236, 236, 236), accent=(103, 141, 178), grey=(160, 160, 160)),
    "DarkStyle": dict(line=(220, 220, 220), fill=(84, 90, 99), accent=(120, 160, 200), grey=(126, 136, 150)),
}


def hexc(c):
    return "#%02x%02x%02x" % c


def svg(body, size=24, grid=24):
    """An SVG picture of size x size pixels drawn on a grid x grid coordinate square."""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
            % (size, size, grid, grid) + body + "</svg>\n")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="ascii") as f:
        f.write(data)


def write_icon_states(root, themes, icons, folder):
    """Writes icons(theme, disabled) -> {name: svg} of every style to
    <root>/<style>/<folder>/<name>-normal[-disabled].svg; returns {style: [(name, rel), ...]}."""
    files = {}
    for style, t in themes.items():
        for disabled, suffix in ((False, "-normal"), (True, "-normal-disabled")):
            for name, data in icons(t, disabled).items():
                rel = "%s/%s%s.svg" % (folder, name, suffix)
                write(os.path.join(root, style, rel), data)
                files.setdefault(style, []).append((name, rel))
    return files


def write_qrc(qrc, root, files, keep=lambda name: True):
    """The resource file `qrc` listing, per style, the pictures of `files` ({style: [(name, rel)]})
    whose name `keep` accepts, sorted by their path below <root>/<style>."""
    up = os.path.relpath(root, os.path.dirname(qrc)).replace(os.sep, "/")
    lines = ["<RCC>"]
    for style, entries in files.items():
        lines.append('  <qresource prefix="/Styles/%s">' % style)
        for name, rel in sorted(entries, key=lambda e: e[1]):
            if keep(name):
                lines.append('    <file alias="%s">%s/%s/%s</file>' % (rel, up, style, rel))
        lines.append("  </qresource>")
    lines.append("</RCC>")
    write(qrc, "\n".join(lines) + "\n")


def rgba_png(width, height, rows):
    """The bytes of an 8-bit RGBA PNG of `rows` (each a list of (r, g, b, a) tuples)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
