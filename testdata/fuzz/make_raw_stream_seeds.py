#!/usr/bin/env python3
"""Writes the seeds of the raw_streams fuzz target into raw_streams/: a byte that picks the format
(its index in the target's list of names), then a few frames of that format with random samples,
one recording sound and one with a frame cut short and junk holding a copy of an old header."""
import os
import random
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "raw_streams")
rng = random.Random(52)


def noise(n):
    return bytes(rng.getrandbits(8) for _ in range(n))


def vdif(k):  # VDIF_1000-2-2-8: 250 frames a second, 2 channels of 8 bits
    sec, num = 100 + k // 250, k % 250
    h = struct.pack("<IIII", sec, num | 38 << 24, 1032 // 8 | 1 << 24, 7 << 26 | 0x4142) + bytes(16)
    return h + noise(1000)


def bcd(v, digits):
    out = 0
    for d in range(digits):
        out |= (v % 10) << (4 * d)
        v //= 10
    return out


def mark5b(k):  # Mark5B-4-1-2/16: 50 frames a second
    sec, num = 1000 + k // 50, k % 50
    tenths = num * 200
    h = struct.pack("<IIII", 0xABADDEED, num, bcd(999, 3) << 20 | bcd(sec, 5), bcd(tenths, 4) << 16)
    return h + noise(10000)


def digits(ds):
    out = bytearray()
    for d in ds:
        for b in range(4):
            out.append(0xFF if (d >> (3 - b)) & 1 else 0)
    return bytes(out)


def track_samples(n):  # one track: bit 0 of each bit-time
    return bytes(rng.getrandbits(1) for _ in range(n))


def mark4(k):  # MKIV1_1-1-1-1/16: frames of 20 ms, one byte a bit-time
    ms = 20 * k
    sec, frac = 45045 + ms // 1000, ms % 1000
    h, mi, s = sec // 3600, sec // 60 % 60, sec % 60
    code = [0, 1, 2, 3, 5, 6, 7, 8][(frac * 1000000 % 10000000) // 1250000]
    tc = digits([7, 2, 4, 7, h // 10, h % 10, mi // 10, mi % 10, s // 10, s % 10, frac // 100, frac // 10 % 10, code])
    head = bytes(64) + b"\xff" * 32 + tc + bytes(160 - 96 - len(tc))
    return head + track_samples(20000 - 160)


def vlba(k):  # VLBA1_1-1-1-1/16: frames of 20 ms
    tenths = 200 * k
    sec, frac = 45045 + tenths // 10000, tenths % 10000
    tc = digits([9, 9, 9] + [int(c) for c in "%05d" % sec] + [int(c) for c in "%04d" % frac])
    return b"\xff" * 32 + tc + bytes(16) + track_samples(20000) + bytes(64)


def write(name, pick, frames):
    with open(os.path.join(here, name), "wb") as f:
        f.write(bytes([pick]) + b"".join(frames))


os.makedirs(here, exist_ok=True)
for name, pick, make, header in (("vdif", 0, vdif, 32), ("mark5b", 4, mark5b, 16), ("mark4", 7, mark4, 160),
                                 ("vlba", 9, vlba, 96)):
    frames = [make(k) for k in range(4)]
    write(name + ".bin", pick, frames)
    damaged = [frames[0], frames[1][:-8], frames[2], noise(3000) + frames[0][:header] + noise(3000), frames[3]]
    write(name + "_damaged.bin", pick, damaged)
