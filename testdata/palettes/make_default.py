#!/usr/bin/python3
"""Writes default.pal: the suite's default palette as the palette editor writes it, for byte comparisons.

Layout (little-endian, 1060 bytes): version 0x0300, count 236, 236 entries of red, green, blue, flags 1;
six int16 part numbers; int32 marker count; per marker int32 entry, 4 zero bytes, float64 place,
red, green, blue and 5 zero bytes.

Markers (entry, place, colour): (0, 0.0, black), (161, 161/225, red), (162, 0.72, black),
(225, 1.0, white). Between neighbours A and B each channel steps by (B - A) / (B.entry - A.entry):
entry A.entry + g is A + g * step + 0.5, truncated.
Reserved colours 226..235: white, black, grey 127, grey 191, yellow, cyan, magenta, red, green, blue.
Part numbers: colour 0..161, grey 162..225, no zero points (-1).
"""
import os
import struct

MARKERS = [(0, 0.0, (0, 0, 0)), (161, 161 / 225, (255, 0, 0)), (162, 0.72, (0, 0, 0)), (225, 1.0, (255, 255, 255))]
RESERVED = [(255, 255, 255), (0, 0, 0), (127, 127, 127), (191, 191, 191), (255, 255, 0),
            (0, 255, 255), (255, 0, 255), (255, 0, 0), (0, 255, 0), (0, 0, 255)]
PARTS = (0, 161, -1, 162, 225, -1)


def scale():
    s = [(0, 0, 0)] * 226
    for (ia, _, ca), (ib, _, cb) in zip(MARKERS, MARKERS[1:]):
        s[ia] = ca
        span = ib - ia
        for g in range(1, span + 1):
            s[ia + g] = tuple(int(ca[c] + g * ((cb[c] - ca[c]) / span) + 0.5) for c in range(3))
    return s


def main():
    out = bytearray(struct.pack('<HH', 0x0300, 236))
    for c in scale() + RESERVED:
        out += struct.pack('<BBBB', *c, 1)
    out += struct.pack('<6h', *PARTS)
    out += struct.pack('<i', len(MARKERS))
    for index, place, colour in MARKERS:
        out += struct.pack('<iid', index, 0, place) + bytes(colour) + bytes(5)
    assert len(out) == 964 + 24 * len(MARKERS) == 1060
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'default.pal')
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main()
