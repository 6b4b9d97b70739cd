#!/usr/bin/python3
"""The desktop icons of peekfile and of the file types it registers, 48 x 48 RGBA PNG files.

Writes peekfile.png (a page under a magnifying glass), zidfile.png (a page with a red band of
visibility bars) and uvffile.png (the same in blue) beside this script.
Run with Debian's Python: /usr/bin/python3 make_icons.py
"""
import math
import os
import struct
import zlib

N = 48


def png(path, pixels):
    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", N, N, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def blank():
    return [[(0, 0, 0, 0)] * N for _ in range(N)]


def tile(img, fill, rim):
    """A rounded square tile over the whole icon, in the fill colour with a rim."""
    for y in range(N):
        for x in range(N):
            cx, cy = min(x, N - 1 - x), min(y, N - 1 - y)
            if cx + cy >= 5 or min(cx, cy) >= 5:
                img[y][x] = (rim if (cx < 3 or cy < 3) else fill) + (255,)
    return img


def box(img, x0, y0, x1, y1, colour):
    """A filled rectangle, corners included."""
    for y in range(max(0, y0), min(N, y1 + 1)):
        for x in range(max(0, x0), min(N, x1 + 1)):
            img[y][x] = colour + (255,)


def frame(img, x0, y0, x1, y1, colour):
    """The outline of a rectangle."""
    box(img, x0, y0, x1, y0, colour)
    box(img, x0, y1, x1, y1, colour)
    box(img, x0, y0, x0, y1, colour)
    box(img, x1, y0, x1, y1, colour)


def arrow(img, x0, x1, y, colour, width=3):
    """A right-pointing arrow from x0 to x1 at height y."""
    box(img, x0, y - width // 2, x1 - 3, y + width // 2, colour)
    for k in range(5):
        box(img, x1 - 5 + k, y - 4 + k, x1 - 5 + k, y + 4 - k, colour)


def sheet(img, x0, y0, w, h, band):
    """A small sheet of paper with a folded corner and a band of bars in the band colour."""
    fold = w // 3
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            if x - (x0 + w - 1 - fold) > y - y0:
                continue
            edge = x in (x0, x0 + w - 1) or y in (y0, y0 + h - 1) or x - (x0 + w - 1 - fold) == y - y0
            img[y][x] = (40, 40, 40, 255) if edge else (250, 250, 250, 255)
    for i, x in enumerate(range(x0 + 3, x0 + w - 3, 2)):
        for y in range(y0 + h - 4 - int(3 + 5 * abs(math.cos(0.7 * i))), y0 + h - 3):
            img[y][x] = band + (255,)


def blob(img, cx, cy, r):
    """A round map of a source: a warm colour scale with white contours, in a circle of radius r."""
    for y in range(N):
        for x in range(N):
            d = math.hypot(x - cx, y - cy)
            if d > r:
                continue
            v = math.exp(-(d / (0.55 * r)) ** 2)
            c = (int(20 + 230 * v), int(30 + 160 * v * v), int(90 * (1 - v) + 40))
            if abs(v * 4 - round(v * 4)) < 0.1 and v > 0.15:
                c = (255, 255, 255)
            img[y][x] = c + (255,)


def page(band):
    """A sheet of paper with a folded corner and a band of bars in the band colour."""
    img = [[(0, 0, 0, 0)] * N for _ in range(N)]
    left, right, top, bottom, fold = 8, 39, 3, 44, 10
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            if x - (right - fold) > y - top:
                continue  # cut corner
            edge = x in (left, right) or y in (top, bottom) or x - (right - fold) == y - top
            img[y][x] = (40, 40, 40, 255) if edge else (250, 250, 250, 255)
    for k in range(fold):
        img[top + k][right - fold + k] = (40, 40, 40, 255)
        img[top + fold][right - fold + k] = (40, 40, 40, 255)
        img[top + k][right - fold] = (40, 40, 40, 255)
    for y in range(20, 38):
        for x in range(left + 3, right - 2):
            img[y][x] = band + (255,) if y in (20, 37) or x in (left + 3, right - 3) else (255, 255, 255, 255)
    # bars of a visibility amplitude across the band
    for i, x in enumerate(range(left + 6, right - 4, 3)):
        h = int(4 + 10 * abs(math.cos(0.55 * i)))
        for y in range(36 - h, 36):
            img[y][x] = band + (255,)
            img[y][x + 1] = band + (255,)
    return img


def glass(img):
    """A magnifying glass over the lower right of the page."""
    cx, cy, r = 28, 28, 9
    for y in range(N):
        for x in range(N):
            d = math.hypot(x - cx, y - cy)
            if r - 2 <= d <= r:
                img[y][x] = (30, 30, 120, 255)
            elif d < r - 2:
                p = img[y][x]
                img[y][x] = (min(255, p[0] // 2 + 110), min(255, p[1] // 2 + 120), 255, 255)
    for t in range(14):
        for w in range(-2, 3):
            x, y = cx + 7 + t, cy + 7 + t + w
            if 0 <= x < N and 0 <= y < N:
                img[y][x] = (90, 60, 30, 255)
    return img


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    png(os.path.join(here, "zidfile.png"), page((170, 20, 20)))
    png(os.path.join(here, "uvffile.png"), page((20, 40, 170)))
    png(os.path.join(here, "peekfile.png"), glass(page((170, 20, 20))))


if __name__ == "__main__":
    main()
