# Writes a minimal uncompressed DNG of a 16-bit Bayer mosaic (pattern as CFA colour codes) for
# dcraw and LibRaw: identity colour matrix, neutral as-shot white. Usage: make_dng.py raw.bin W H out.dng
import struct, sys
import numpy as np
def dng(path, raw, pattern=(0,1,1,2), white=65535):
    h, w = raw.shape
    data = raw.astype('<u2').tobytes()
    entries = []
    def e(tag, typ, vals):
        entries.append((tag, typ, vals))
    e(254, 4, [0]); e(256, 4, [w]); e(257, 4, [h]); e(258, 3, [16]); e(259, 3, [1]); e(262, 3, [32803])
    e(271, 2, b'Quorvane\0'); e(272, 2, b'Synthetic\0')
    e(273, 4, [0]); e(277, 3, [1]); e(278, 4, [h]); e(279, 4, [len(data)]); e(284, 3, [1])
    e(33421, 3, [2, 2]); e(33422, 1, list(pattern))
    e(50706, 1, [1, 4, 0, 0]); e(50708, 2, b'Synthetic\0')
    e(50717, 4, [white]); e(50721, 10, [(1,1),(0,1),(0,1),(0,1),(1,1),(0,1),(0,1),(0,1),(1,1)])
    e(50778, 3, [21]); e(50728, 5, [(1,1),(1,1),(1,1)])
    entries.sort()
    sizes = {1:1, 2:1, 3:2, 4:4, 5:8, 10:8}
    n = len(entries)
    ifd_size = 2 + 12 * n + 4
    extra_off = 8 + ifd_size
    extra = b''
    out = b''
    fixups = []
    for tag, typ, vals in entries:
        count = len(vals)
        if typ == 2: payload = vals
        elif typ in (5, 10): payload = b''.join(struct.pack('<ii' if typ == 10 else '<II', a, b) for a, b in vals)
        else: payload = b''.join(struct.pack({1:'<B',3:'<H',4:'<I'}[typ], v) for v in vals)
        if len(payload) <= 4:
            out += struct.pack('<HHI', tag, typ, count) + payload.ljust(4, b'\0')
        else:
            out += struct.pack('<HHII', tag, typ, count, extra_off + len(extra))
            extra += payload
            if len(extra) % 2: extra += b'\0'
    data_off = extra_off + len(extra)
    # patch StripOffsets
    blob = bytearray(b'II*\0' + struct.pack('<I', 8) + struct.pack('<H', n) + out + b'\0\0\0\0' + extra + data)
    for i, (tag, typ, vals) in enumerate(entries):
        if tag == 273:
            struct.pack_into('<I', blob, 8 + 2 + 12 * i + 8, data_off)
    open(path, 'wb').write(bytes(blob))
if __name__ == '__main__':
    w, h = int(sys.argv[2]), int(sys.argv[3])
    raw = np.fromfile(sys.argv[1], dtype='<u2').reshape(h, w)
    dng(sys.argv[4], raw)
