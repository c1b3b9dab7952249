#!/usr/bin/env python3
"""Checks the layers of src/ against src/layers.txt.

For every source file under src/ each
#include "a/b/C.h" that names a header under src/ must lie in the file's own folder or in a
folder its row may use; each Qt header (<QWidget>, <QtGui/QImage>) must belong to a Qt module
of the row. Every folder whose CMakeLists.txt calls nemro_add_library needs a row, its DEPS
and PRIVATE_DEPS (nemro_* targets) and QT modules must be allowed by the row, and the rows
must not form a cycle. A library's internal headers (PathOptions.h: the reference paths its tests
compare against; the affine maps' stage headers) may be included only by the files of its own folder (and by tests and
benchmarks, which are not checked here). Prints one line per fault and exits 1 when there is any.

usage: check_includes.py [--root <repository>] [--qt-headers <Qt include folder>]
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
ADD_LIBRARY = re.compile(r'nemro_add_library\s*\(([^)]*)\)', re.S)
KEYWORDS = ("DEPS", "PRIVATE_DEPS", "QT")
INTERNAL_HEADERS = ("PathOptions.h",
                    # the Normal blend rows' shared AVX2 helpers
                    "NormalBlendLanes.h",
                    # the relief's vector rows, shared by the layer effects and their per-set kernels
                    "ReliefRows.h",
                    # hue/saturation's vector rows and their path options
                    "HueSaturationRows.h",
                    # the healing solver's banded levels and their sweep kernels
                    "PoissonFlat.h", "PoissonGrid.h",
                    # the stages of the affine maps, file-local to each Affine*.cpp translation unit
                    "AffinePlan.h", "AffineNearestTables.h", "AffineGatheredRows.h", "AffineScaledRows.h",
                    "AffineWeightedRows.h", "AffineScaledRowsEight.h", "AffineSteppedRows.h",
                    "AffineBicubicKernels.h", "AffineBlocks.h",
                    # the plane frame's state and its stepped and per-pixel rows
                    "AffinePlaneParts.h", "AffinePlaneStepped.h", "AffinePlaneEdges.h",
                    # the native format's helpers shared by its reader and writer files
                    "NemroFileStructLocal.h")
QT_FOLDERS = ("/usr/include/x86_64-linux-gnu/qt5", "/usr/include/aarch64-linux-gnu/qt5", "/usr/include/qt5")


def read_rules(path, faults):
    rows = {}
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        m = re.match(r'^(\S+)\s*:\s*([^|]*)\|\s*(.*)$', line)
        if not m:
            faults.append(f"{path}:{number}: row not understood: {line}")
            continue
        uses = [u for u in m.group(2).split() if u != "-"]
        qt = set(m.group(3).split())
        rows[m.group(1).strip("/")] = (uses, qt)
    return rows


def row_of(folder, rows):
    """The row of a folder below src/: its own, else the nearest parent's."""
    while folder:
        if folder in rows:
            return folder
        folder = os.path.dirname(folder)
    return None


def closure(rows, faults):
    allowed = {}

    def visit(row, stack):
        if row in allowed:
            return allowed[row]
        if row in stack:
            faults.append("layers: cycle " + " -> ".join(stack[stack.index(row):] + [row]))
            return set()
        result = {row}
        uses, qt = rows[row]
        for used in uses:
            if used not in rows:
                faults.append(f"layers: row {row} uses {used}, which has no row")
                continue
            result |= visit(used, stack + [row])
        allowed[row] = result
        return result

    for row in rows:
        visit(row, [])
    return allowed


def qt_modules(qt_root):
    """Header name -> set of Qt modules holding it."""
    modules = {}
    if not qt_root or not os.path.isdir(qt_root):
        return modules
    for entry in os.listdir(qt_root):
        folder = os.path.join(qt_root, entry)
        if entry.startswith("Qt") and os.path.isdir(folder):
            for name in os.listdir(folder):
                modules.setdefault(name, set()).add(entry[2:])
    return modules


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    qt_root = None
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--root" and args:
            root = os.path.abspath(args.pop(0))
        elif a == "--qt-headers" and args:
            qt_root = args.pop(0)
        else:
            print(__doc__)
            return 2
    if qt_root is None:
        qt_root = next((f for f in QT_FOLDERS if os.path.isdir(f)), None)
    src = os.path.join(root, "src")
    faults = []
    rows = read_rules(os.path.join(src, "layers.txt"), faults)
    allowed = closure(rows, faults)
    modules = qt_modules(qt_root)

    def qt_allowed(row, modules_needed):
        qt = rows[row][1]
        return "*" in qt or bool(modules_needed & qt)

    # Libraries: every one needs a row; its DEPS and QT must be allowed.
    targets = {}
    libraries = []
    for folder, _, files in os.walk(src):
        if "CMakeLists.txt" not in files:
            continue
        rel = os.path.relpath(folder, src).replace(os.sep, "/")
        text = open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8").read()
        for m in ADD_LIBRARY.finditer(text):
            words = m.group(1).split()
            if not words:
                continue
            targets["nemro_" + words[0]] = rel
            libraries.append((rel, words))
    for rel, words in libraries:
        if rel not in rows:
            faults.append(f"src/{rel}/CMakeLists.txt: library nemro_{words[0]} has no row in src/layers.txt")
            continue
        key = None
        for w in words[1:]:
            if w in KEYWORDS:
                key = w
            elif key in ("DEPS", "PRIVATE_DEPS") and w.startswith("nemro_"):
                folder = targets.get(w)
                if folder is None:
                    # an umbrella target: nemro_a_b stands for the folder a/b
                    candidate = w[len("nemro_"):].replace("_", "/")
                    folder = candidate if os.path.isdir(os.path.join(src, candidate)) else None
                used = row_of(folder, rows) if folder else None
                if used is None or used not in allowed.get(rel, ()):
                    faults.append(f"src/{rel}/CMakeLists.txt: nemro_{words[0]} links {w}, not allowed by its row")
            elif key == "QT" and not qt_allowed(rel, {w}):
                faults.append(f"src/{rel}/CMakeLists.txt: nemro_{words[0]} uses Qt {w}, not allowed by its row")

    # Includes.
    def check_tree(base, prefix):
        for folder, _, files in os.walk(base):
            rel = os.path.relpath(folder, base).replace(os.sep, "/")
            rel = "" if rel == "." else rel
            row = row_of(rel, rows)
            for name in sorted(files):
                if not name.endswith((".h", ".cpp", ".hpp", ".inl")):
                    continue
                path = os.path.join(folder, name)
                shown = f"{prefix}/{rel}/{name}" if rel else f"{prefix}/{name}"
                if row is None:
                    if prefix == "src":
                        faults.append(f"{shown}: folder src/{rel} has no row in src/layers.txt")
                    continue
                text = open(path, encoding="utf-8", errors="replace").read()
                for m in INCLUDE.finditer(text):
                    kind, target = m.group(1), m.group(2)
                    line = text.count("\n", 0, m.start()) + 1
                    if kind == '"' and "/" in target and os.path.isfile(os.path.join(src, target)):
                        if os.path.basename(target) in INTERNAL_HEADERS and prefix == "src" \
                                and os.path.dirname(target) != rel:
                            faults.append(f"{shown}:{line}: includes {target}, internal to "
                                          f"src/{os.path.dirname(target)}")
                        used = row_of(os.path.dirname(target), rows)
                        if used is None or used not in allowed[row]:
                            faults.append(f"{shown}:{line}: includes {target} ({used or 'no row'}), "
                                          f"not allowed for {row}")
                    elif kind == "<" and target.startswith("Q"):
                        head = target.split("/", 1)
                        needed = {head[0][2:]} if len(head) == 2 and head[0].startswith("Qt") \
                            else modules.get(target, set())
                        if needed and not qt_allowed(row, needed):
                            faults.append(f"{shown}:{line}: includes <{target}> (Qt {'/'.join(sorted(needed))}), "
                                          f"not allowed for {row}")

    check_tree(src, "src")
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} layer fault(s); see src/layers.txt", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
