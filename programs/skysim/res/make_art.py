#!/usr/bin/python3
"""The pictures of skysim: tool bar buttons (17 x 16), task and telescope pictures (16 x 16, magenta 'M'
ground for the image lists) and the icon, written as rows of characters (skysim_art.inc); the icon also as the
48 x 48 desktop icon ../icons/skysim.png (through ImageMagick's convert).
Run with Debian's Python: /usr/bin/python3 make_art.py
"""
import math
import os
import subprocess
import tempfile


class Img:
    def __init__(self, w, h, ground="."):
        self.w, self.h = w, h
        self.p = [[ground] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.p[y][x] = c

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.put(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def rect(self, x0, y0, x1, y1, c, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if x in (x0, x1) or y in (y0, y1):
                    self.put(x, y, c)
                elif fill:
                    self.put(x, y, fill)

    def disc(self, cx, cy, r, c):
        for y in range(self.h):
            for x in range(self.w):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def rows(self):
        return ["".join(r) for r in self.p]


def page(g, mark=None):
    i = Img(17, 16, g)
    i.rect(3, 1, 13, 14, "k", "w")
    i.line(10, 1, 13, 4, "k")
    if mark == "blob":
        i.disc(8, 9, 3, "r")
        i.disc(8, 9, 1, "y")
    return i


def folder(g):
    i = Img(17, 16, g)
    i.rect(1, 4, 14, 13, "k", "y")
    i.rect(1, 2, 6, 4, "k", "y")
    i.line(3, 7, 15, 7, "k")
    return i


def disk(g):
    i = Img(17, 16, g)
    i.rect(2, 1, 14, 14, "k", "b")
    i.rect(5, 1, 11, 5, "k", "w")
    i.rect(4, 9, 12, 14, "k", "w")
    return i


def uvplane(g):
    i = Img(17, 16, g)
    for k in range(24):
        a = 2 * math.pi * k / 24
        i.put(round(8 + 6 * math.cos(a)), round(8 + 4 * math.sin(a)), "b" if k % 2 else "r")
        i.put(round(8 + 3 * math.cos(a)), round(8 + 2 * math.sin(a)), "r" if k % 2 else "b")
    i.line(8, 1, 8, 15, "d")
    i.line(1, 8, 15, 8, "d")
    return i


def dish(w=16, g="M"):
    i = Img(w, 16, g)
    for x in range(2, 14):
        y = round(3 + 0.12 * (x - 8) ** 2)
        i.line(x, y, x, 8, "w")
        i.put(x, y, "k")
    i.line(2, 4, 8, 9, "k")
    i.line(13, 4, 8, 9, "k")
    i.line(8, 9, 8, 13, "k")
    i.line(5, 14, 11, 14, "k")
    i.put(8, 3, "r")
    return i


def satellite():
    i = Img(16, 16, "M")
    i.rect(6, 6, 9, 9, "k", "y")
    i.rect(0, 6, 4, 9, "k", "b")
    i.rect(11, 6, 15, 9, "k", "b")
    i.line(5, 7, 5, 8, "k")
    i.line(10, 7, 10, 8, "k")
    i.line(7, 5, 7, 2, "k")
    i.put(8, 1, "r")
    return i


def gauss():
    i = Img(16, 16, "M")
    for x in range(16):
        y = round(14 - 11 * math.exp(-((x - 7.5) / 3.0) ** 2))
        i.line(x, y, x, 14, "r")
    i.line(0, 15, 15, 15, "k")
    return i


def errors():
    i = Img(16, 16, "M")
    pts = [(0, 8), (3, 3), (6, 12), (9, 2), (12, 13), (15, 6)]
    for (a, b), (c, d) in zip(pts, pts[1:]):
        i.line(a, b, c, d, "r")
    i.line(0, 15, 15, 15, "k")
    return i


def noise():
    i = Img(16, 16, "M")
    seed = 7
    for x in range(16):
        seed = (seed * 1103515245 + 12345) % 2 ** 31
        h = 4 + seed % 9
        i.line(x, 15 - h, x, 14, "b")
    i.line(0, 15, 15, 15, "k")
    return i


def folder16():
    i = Img(16, 16, "M")
    i.rect(0, 4, 14, 13, "k", "y")
    i.rect(0, 2, 5, 4, "k", "y")
    return i


def strip(imgs):
    return ["".join(img.rows()[y] for img in imgs) for y in range(imgs[0].h)]


def emit(out, name, rows):
    out.write("const char* const %s[] = {\n" % name)
    for r in rows:
        out.write('    "%s",\n' % r)
    out.write("};\n")


here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "skysim_art.inc"), "w") as out:
    out.write("// Written by make_art.py.\n")
    emit(out, "kObsBarArt", strip([page("."), folder("."), disk("."), uvplane(".")]))
    emit(out, "kModelBarArt", strip([page(".", "blob"), folder("."), disk("."), uvplane(".")]))
    emit(out, "kOtherBarArt", strip([uvplane(".")]))
    emit(out, "kTaskArt", strip([dish(), gauss(), errors(), noise()]))
    emit(out, "kTlscArt", strip([dish(), satellite(), folder16()]))
    icon = dish(16, ".")
    emit(out, "kIconArt", icon.rows())

# The desktop icon: the icon's pixels (transparent ground) scaled three times.
colours = {"k": (0, 0, 0), "w": (255, 255, 255), "d": (128, 128, 128), "b": (0, 64, 192), "r": (204, 0, 0),
           "y": (232, 192, 0)}
with tempfile.NamedTemporaryFile(suffix=".pam", delete=False) as pam:
    pam.write(b"P7\nWIDTH 16\nHEIGHT 16\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n")
    for row in icon.rows():
        for ch in row:
            pam.write(bytes(colours[ch] + (255,)) if ch in colours else bytes((0, 0, 0, 0)))
subprocess.run(["convert", pam.name, "-filter", "point", "-resize", "48x48",
                os.path.join(here, "..", "icons", "skysim.png")], check=True)
os.unlink(pam.name)
