#!/usr/bin/env python3
"""Writes bar_pictures.inc: the pictures of skymap's tool bars as rows of legend characters."""
import math

LEGEND = {'k': (0, 0, 0), 'w': (255, 255, 255), 'g': (128, 128, 128), 'l': (192, 192, 192),
          'y': (240, 190, 40), 'Y': (255, 232, 140), 'b': (40, 80, 200), 'c': (80, 200, 220),
          'r': (210, 40, 30), 'o': (250, 150, 40), 'G': (40, 160, 60), 'm': (170, 60, 190),
          'd': (64, 64, 64)}


class Pic:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.p = [['.'] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.p[y][x] = c

    def rect(self, x0, y0, x1, y1, c, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if fill and x0 < x < x1 and y0 < y < y1:
                    self.set(x, y, fill)
                elif x in (x0, x1) or y in (y0, y1):
                    self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.set(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def ellipse(self, cx, cy, rx, ry, c):
        for i in range(120):
            a = 2 * math.pi * i / 120
            self.set(round(cx + rx * math.cos(a)), round(cy + ry * math.sin(a)), c)

    def disc(self, cx, cy, r, c):
        for y in range(self.h):
            for x in range(self.w):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.set(x, y, c)


def folder(p, ox=1, oy=3):
    p.rect(ox, oy, ox + 5, oy + 2, 'k', 'Y')
    p.rect(ox, oy + 2, ox + 13, oy + 11, 'k', 'y')
    p.line(ox + 1, oy + 3, ox + 12, oy + 3, 'Y')


def pencil(p, x, y):
    for i in range(7):
        p.set(x + i, y - i, 'r')
        p.set(x + i + 1, y - i, 'o')
    p.set(x - 1, y + 1, 'k')


def quads(p, colours, x0=2, y0=2, s=7):
    for i, c in enumerate(colours):
        qx, qy = x0 + (i % 2) * s, y0 + (i // 2) * s
        p.rect(qx, qy, qx + s - 1, qy + s - 1, c, c)
    p.rect(x0 - 1, y0 - 1, x0 + 2 * s, y0 + 2 * s, 'k')


def contours(p, colours, cx=9, cy=9):
    for i, c in enumerate(colours):
        p.ellipse(cx, cy, 2 + 2.3 * i, 1.5 + 1.8 * i, c)


def blank(w, h):
    return Pic(w, h)


def zid_bar(w=19, h=18):
    pics = [blank(w, h)]
    p = Pic(w, h); folder(p, 2, 3); p.line(10, 2, 15, 2, 'G'); p.line(15, 2, 15, 6, 'G'); p.line(13, 4, 15, 6, 'G'); p.line(17, 4, 15, 6, 'G'); pics.append(p)
    p = Pic(w, h); p.rect(2, 2, 13, 15, 'k', 'w')
    for y in (5, 8, 11):
        p.line(4, y, 11, y, 'b')
    pencil(p, 10, 15); pics.append(p)
    p = Pic(w, h); p.disc(9, 9, 7, 'b'); p.rect(8, 7, 10, 13, 'w', 'w'); p.rect(8, 4, 10, 5, 'w', 'w'); pics.append(p)
    pics += [blank(w, h), blank(w, h)]
    return pics


def dir_bar(w=17, h=16):
    p1 = Pic(w, h); folder(p1, 1, 2); p1.disc(12, 10, 3, 'c'); p1.line(14, 12, 16, 14, 'k')
    p2 = Pic(w, h); folder(p2, 0, 2); pencil(p2, 9, 14)
    return [blank(w, h), p1, p2]


def map_bar(w=19, h=18):
    pics = []
    p = Pic(w, h); quads(p, 'rybG'); pics.append(p)
    pics.append(blank(w, h))
    p = Pic(w, h); contours(p, 'kkkk'); pics.append(p)
    p = Pic(w, h); quads(p, 'oyco'); contours(p, 'kk'); pics.append(p)
    p = Pic(w, h)
    for gx in range(3):
        for gy in range(3):
            cx, cy = 3 + gx * 6, 3 + gy * 6
            a = (gx + gy) * 0.6
            p.line(round(cx - 2 * math.cos(a)), round(cy - 2 * math.sin(a)), round(cx + 2 * math.cos(a)), round(cy + 2 * math.sin(a)), 'm')
    pics.append(p)
    p = Pic(w, h); p.rect(1, 2, 11, 11, 'b', 'c'); p.rect(6, 6, 17, 15, 'r'); p.rect(6, 6, 11, 11, 'k', 'm'); pics.append(p)
    p = Pic(w, h); p.rect(4, 2, 14, 7, 'k', 'w'); p.rect(1, 7, 17, 13, 'k', 'l'); p.rect(4, 11, 14, 16, 'k', 'w'); p.set(15, 9, 'G'); pics.append(p)
    p = Pic(w, h); p.rect(1, 1, 17, 16, 'k', 'w')
    for x in range(2, 17):
        p.set(x, round(9 - 5 * math.sin((x - 2) / 14 * 2 * math.pi)), 'r')
    p.line(2, 9, 16, 9, 'l'); pics.append(p)
    return pics


def map_extra(w=19, h=18):
    p = Pic(w, h); quads(p, 'dglw')
    q = Pic(w, h); contours(q, 'brGo')
    return [p], [q]


def uv_bar(w=19, h=18):
    pics = []
    p = Pic(w, h); p.line(2, 15, 16, 15, 'k'); p.line(2, 2, 2, 15, 'k')
    for (x, y) in ((5, 12), (7, 9), (10, 7), (12, 10), (14, 5)):
        p.rect(x - 1, y - 1, x + 1, y + 1, 'b', 'b')
    p.line(10, 3, 16, 3, 'r'); pics.append(p)
    pics += [blank(w, h), blank(w, h), blank(w, h)]
    p = Pic(w, h); p.line(2, 15, 16, 15, 'k'); p.line(2, 2, 2, 15, 'k')
    for x in range(3, 17):
        p.set(x, round(9 - 5 * math.sin((x - 3) / 13 * math.pi)), 'r')
    pics.append(p)
    p = Pic(w, h)
    for r in (3, 6, 8):
        p.ellipse(9, 9, r, r * 0.6, 'b')
    p.set(9, 9, 'r'); pics.append(p)
    return pics


def pal_bar(w=17, h=16):
    p1 = Pic(w, h)
    for i, c in enumerate('mbcGyor'):
        p1.rect(1 + 2 * i, 2, 2 + 2 * i, 13, c, c)
    p1.rect(0, 1, 15, 14, 'k')
    p2 = Pic(w, h); p2.rect(1, 1, 15, 14, 'k', 'w')
    for x in range(2, 15):
        p2.set(x, round(13 - 11 * ((x - 2) / 12) ** 2), 'r')
    p3 = Pic(w, h); p3.rect(1, 1, 15, 14, 'k', 'w')
    y = 13
    for x in range(2, 15, 3):
        p3.line(x, y, x + 3, y, 'b'); p3.line(x + 3, y, x + 3, y - 2, 'b'); y -= 2
    return [p1, p2, p3]


def strip(name, pics):
    rows = []
    for y in range(pics[0].h):
        rows.append(''.join(''.join(p.p[y]) for p in pics))
    out = ['const char* const %s[] = {' % name]
    out += ['    "%s",' % r for r in rows]
    out.append('};')
    return '\n'.join(out)


def main():
    parts = ['// Made by make_bar_pictures.py; do not edit.']
    parts.append(strip('kZidBarPicture', zid_bar()))
    parts.append(strip('kDirBarPicture', dir_bar()))
    parts.append(strip('kMapBarPicture', map_bar()))
    grey, levels = map_extra()
    parts.append(strip('kGreyMapPicture', grey))
    parts.append(strip('kColourLevelsPicture', levels))
    parts.append(strip('kUVBarPicture', uv_bar()))
    parts.append(strip('kPaletteBarPicture', pal_bar()))
    leg = ', '.join("{'%s', RGB(%d, %d, %d)}" % (k, *v) for k, v in LEGEND.items())
    parts.append('const plat::res::PixelLegend kBarLegend[] = {%s};' % leg)
    open('bar_pictures.inc', 'w').write('\n'.join(parts) + '\n')


main()
