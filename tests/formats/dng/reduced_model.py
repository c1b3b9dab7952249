#!/usr/bin/python3
"""The block rule of the reduced DNG thumbnail readers, applied with numpy to the full-size stored
samples that a test wrote, for comparison with the reader's plane.

usage: reduced_model.py case.json samples.f64 out.f64

case.json: IW, IL (stored pixels and rows), S (samples per stored pixel), top, left (active area
origin, stored pixels), W, H (active size), TW, TL (0: strips), F (columns per result pixel), N
(colour planes), layout ("bayer", "4x4", "6x6", "linear3", "linear4"), codes (CFAPattern values),
four (four-colour mapping), deltaH, deltaV (integer black-level deltas; deltaStep: entries per
stored pixel), float (float samples), staggered (strips with CFALayout 2).
samples.f64: IL x IW x S doubles, the exact stored values.
out.f64: RH x RW x N doubles, or nothing but the header line 'RW RH' on stdout.

The rule: every result pixel is one block of two rows and two columns (for four-by-four mosaics,
F 4, the first two of its four columns); its sites store, row by row and left to right, sample 0
(every sample when S >= 3) into the plane the layout names for the site's active coordinates; the
last store of a plane wins, a plane no site names is 0 (no neighbour outside the block counts).
Staggered strips of four-by-four and six-by-six mosaics: the block is the four sites of its first
row from column F * x on, each storing every sample; a site past the stored row stores nothing. Values: float samples v - b in single
precision, clamped at +0; integers v - b clamped to 0..65535; b = deltaV[row] + deltaH[column] (0
past a list's end).
"""
import json
import sys

import numpy as np

RGB = [0, 1, 2, 1]
GCMY = [0, 0, 0, 1, 2, 3, 0, 0]


def main():
    case = json.load(open(sys.argv[1]))
    S = case["S"]
    IW, IL = case["IW"], case["IL"]
    samples = np.fromfile(sys.argv[2], dtype=np.float64).reshape(IL, IW, S)
    W, H, top, left = case["W"], case["H"], case["top"], case["left"]
    TW, TL, F, N = case["TW"], case["TL"], case["F"], case["N"]
    layout, isfloat = case["layout"], case["float"]
    codes = case["codes"]
    size = max(len(codes), 16)
    table = [0] * size
    if codes:
        for c in range(size // len(codes)):
            for i, v in enumerate(codes):
                table[c * len(codes) + i] = GCMY[v & 7] if case["four"] else RGB[v & 3]
    dh, dv, step = case["deltaH"], case["deltaV"], case["deltaStep"]

    def plane(x, y, s):
        if layout == "bayer":
            return table[(y % 8) * 2 + x % 2]
        if layout == "4x4":
            return table[(y % 4) * 4 + x % 4]
        if layout == "6x6":
            return table[(y % 6) * 6 + x % 6]
        if layout == "linear3":
            return s
        return [0, 2, 1, 3][s]

    def delta(x, y):
        h = dh[x * step] if x * step < len(dh) else 0
        v = dv[y] if y < len(dv) else 0
        return h + v

    # Tiles are padded with zero samples up to whole tiles.
    if TW and TL:
        PH, PW = -(-IL // TL) * TL, -(-IW // TW) * TW
        padded = np.zeros((PH, PW, S))
        padded[:IL, :IW, :] = samples
    else:
        padded = samples

    def value(x, y, s):
        v = padded[y + top, x + left, s]
        b = delta(x, y)
        if isfloat:
            r = np.float32(v) - np.float32(b)
            return 0.0 if np.float32(0) > r else float(r)
        return float(min(max(int(v) - b, 0), 65535))

    used = S if S >= 3 else 1
    tiled = bool(TW and TL)
    # Staggered strips (four-by-four and six-by-six mosaics): the block is the first row's four sites.
    staggered = case["staggered"] and not tiled and (F == 4 or layout == "6x6")
    block_rows = 1 if staggered else 2
    cols = 4 if staggered else 2
    stored = S if staggered else used

    def pixel(x0, y0):
        out = [0.0] * N
        for dy in range(block_rows):
            for s in range(stored):
                for dx in range(cols):
                    if x0 + dx + left >= IW:
                        continue
                    k = plane(x0 + dx, y0 + dy, s)
                    if k < N:
                        out[k] = value(x0 + dx, y0 + dy, s)
        return out

    if TW and TL:
        RW = (W % TW) // F + (W // TW) * (TW // F)
        RH = ((H % TL) >> 1) + (H // TL) * (TL >> 1) if TL % 2 else H >> 1
        res = np.zeros((RH, RW, N))
        Y = 0
        ty = 0
        while ty < IL:
            if ty + TL > top:
                sy = top - ty if ty < top else 0
                ny = (TL - sy) >> 1
                X = 0
                tx = 0
                while tx < IW:
                    if tx + TW > left:
                        sx = left - tx if tx < left else 0
                        nx = (TW - sx) // F
                        for yy in range(max(0, min(Y + ny, RH) - Y)):
                            for xx in range(max(0, min(X + nx, RW) - X)):
                                res[Y + yy, X + xx] = pixel(tx + sx + F * xx - left, ty + sy + 2 * yy - top)
                        X += nx
                    tx += TW
                Y += ny
            ty += TL
    else:
        RW, RH = W // F, H // 2
        res = np.zeros((RH, RW, N))
        for y in range(RH):
            for x in range(RW):
                res[y, x] = pixel(F * x, 2 * y)
    res.astype(np.float64).tofile(sys.argv[3])
    print(RW, RH)


if __name__ == "__main__":
    main()
