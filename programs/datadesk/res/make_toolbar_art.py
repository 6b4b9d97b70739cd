#!/usr/bin/python3
"""The tool bar pictures of datadesk: 19 x 18 images drawn with a few shapes, written as rows of characters
(toolbar_art.inc) for the resource tables. '.' is the transparent ground.
Run with Debian's Python: /usr/bin/python3 make_toolbar_art.py
"""
import math
import os

W, H = 19, 18


class Img:
    def __init__(self):
        self.p = [["."] * W for _ in range(H)]

    def put(self, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            self.p[y][x] = c

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.put(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def rect(self, x0, y0, x1, y1, c, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge:
                    self.put(x, y, c)
                elif fill:
                    self.put(x, y, fill)

    def ellipse(self, cx, cy, rx, ry, c, fill=None):
        for y in range(H):
            for x in range(W):
                d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
                if fill and d < 0.75:
                    self.put(x, y, fill)
        for k in range(720):
            a = k * math.pi / 360
            self.put(round(cx + rx * math.cos(a)), round(cy + ry * math.sin(a)), c)

    def rows(self):
        return ["".join(r) for r in self.p]


def axes(i):
    i.line(2, 1, 2, 16, "k")
    i.line(2, 16, 17, 16, "k")


def telescopes():
    i = Img()
    i.ellipse(8, 7, 6, 3, "k", "w")
    i.line(8, 7, 12, 2, "b")
    i.line(8, 10, 8, 15, "k")
    i.line(4, 16, 12, 16, "k")
    i.line(5, 15, 11, 15, "d")
    return i


def time_table():
    i = Img()
    i.rect(1, 2, 17, 15, "k", "w")
    for y in (5, 8, 11):
        i.line(1, y, 17, y, "d")
    i.line(6, 2, 6, 15, "d")
    i.rect(1, 2, 17, 4, "k", "b")
    return i


def time_graph():
    i = Img()
    axes(i)
    for x in range(3, 18):
        i.put(x, round(9 - 5 * math.sin((x - 3) * 0.55)), "r")
    return i


def uvw():
    i = Img()
    i.line(8, 10, 8, 1, "k")
    i.line(8, 10, 17, 10, "k")
    i.line(8, 10, 2, 16, "k")
    i.put(7, 2, "k"), i.put(9, 2, "k"), i.put(16, 9, "k"), i.put(16, 11, "k")
    for x, y in ((12, 5), (13, 7), (5, 6), (11, 14), (14, 4)):
        i.put(x, y, "r")
    return i


def uv_radius():
    i = Img()
    axes(i)
    for k in range(14):
        x = 3 + k
        y = round(3 + 12 * (1 - math.exp(-k / 4.0)))
        i.put(x, y, "b")
        if k % 2:
            i.put(x, y - 1, "b")
    return i


def uv_plane():
    i = Img()
    i.ellipse(9, 8, 8, 5, "b")
    i.ellipse(9, 8, 5, 3, "r")
    i.line(9, 1, 9, 16, "d")
    i.line(1, 8, 17, 8, "d")
    return i


def channels():
    i = Img()
    axes(i)
    for k, h in enumerate((4, 7, 11, 13, 12, 9, 6, 3)):
        x = 4 + 2 * k
        i.line(x, 15, x, 15 - h, "g")
    return i


def diff_phase():
    i = Img()
    axes(i)
    for x in range(3, 18):
        i.put(x, round(6 - 3 * math.sin((x - 3) * 0.7)), "b")
        i.put(x, round(11 - 3 * math.sin((x - 3) * 0.7 + 1.2)), "r")
    return i


def sources():
    i = Img()
    for k in range(5):
        a = -math.pi / 2 + k * 2 * math.pi / 5
        b = a + 4 * math.pi / 5
        i.line(round(8 + 6 * math.cos(a)), round(8 + 6 * math.sin(a)), round(8 + 6 * math.cos(b)),
               round(8 + 6 * math.sin(b)), "y")
    i.line(11, 11, 17, 17, "r")
    i.line(17, 11, 11, 17, "r")
    return i


def time_delete():
    i = Img()
    i.ellipse(8, 8, 6, 6, "k", "w")
    i.line(8, 8, 8, 4, "k")
    i.line(8, 8, 11, 8, "k")
    i.line(11, 11, 17, 17, "r")
    i.line(17, 11, 11, 17, "r")
    i.line(12, 11, 17, 16, "r")
    return i


def flag_weight():
    i = Img()
    i.line(3, 1, 3, 16, "k")
    i.rect(4, 2, 14, 8, "r", "r")
    i.line(1, 16, 8, 16, "k")
    return i


def placeholder():
    return Img()


def open_file():
    i = Img()
    i.rect(1, 5, 14, 15, "k", "y")
    i.rect(1, 3, 6, 5, "k", "y")
    i.line(4, 15, 8, 9, "k")
    i.line(8, 9, 18, 9, "k")
    i.line(18, 9, 14, 15, "k")
    return i


def save(mark):
    i = Img()
    i.rect(2, 1, 16, 16, "k", "b")
    i.rect(5, 1, 13, 6, "k", "w")
    i.rect(5, 10, 13, 16, "k", "d")
    if mark:
        i.line(11, 11, 17, 17, "r")
        i.line(17, 11, 11, 17, "r")
    return i


def info():
    i = Img()
    i.ellipse(9, 8, 7, 7, "b", "b")
    i.line(9, 7, 9, 12, "w")
    i.line(10, 7, 10, 12, "w")
    i.put(9, 4, "w"), i.put(10, 4, "w")
    return i


TOOLS = [telescopes, time_table, time_graph, uvw, uv_radius, uv_plane, channels, diff_phase, sources, time_delete,
         flag_weight]
FILES = [placeholder, open_file, lambda: save(False), lambda: save(True), info, placeholder, placeholder]


def strip(makers):
    imgs = [m().rows() for m in makers]
    return ["".join(img[y] for img in imgs) for y in range(H)]


def emit(name, rows):
    out = "const char* const %s[] = {\n" % name
    for r in rows:
        out += '    "%s",\n' % r
    return out + "};\n"


here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "toolbar_art.inc"), "w") as f:
    f.write("// Written by make_toolbar_art.py.\n")
    f.write(emit("kToolsArt", strip(TOOLS)))
    f.write(emit("kFileArt", strip(FILES)))
