#!/usr/bin/python3
"""Writes the palette fixture test236.pal: a suite palette of 236 entries.

Layout (little-endian): version 0x0300, count 236, 236 entries of red, green, blue, flags (flags 1),
six int16 scale numbers, then the editor's marker list (an int32 count, here 0).

Entries:  0-161  colour scale: red = i, green = 255 - i, blue = (7 * i) % 256
        162-225  grey scale: grey = 4 * (i - 162)
        226-235  work colours, listed in WORK below
Scale numbers: colour 0..161 with zero at offset 20, grey 162..225 without zero (-1).
"""
import os
import struct

WORK = [(0, 0, 0), (255, 255, 255), (255, 0, 0), (0, 160, 0), (0, 0, 255),
        (255, 255, 0), (255, 0, 255), (0, 255, 255), (128, 128, 128), (64, 64, 64)]


def entry(i):
    if i < 162:
        return (i, 255 - i, (7 * i) % 256)
    if i < 226:
        g = 4 * (i - 162)
        return (g, g, g)
    return WORK[i - 226]


def main():
    out = bytearray(struct.pack('<HH', 0x0300, 236))
    for i in range(236):
        out += struct.pack('<BBBB', *entry(i), 1)
    out += struct.pack('<6h', 0, 161, 20, 162, 225, -1)
    out += struct.pack('<i', 0)
    assert len(out) == 964
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'test236.pal')
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main()
