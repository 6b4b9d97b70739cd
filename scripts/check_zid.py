#!/usr/bin/env python3
"""Checks a ZID file from its bytes alone, without the suite's code.

    check_zid.py FILE...

For each file: the completion mark and the data start; the header's counts (records, Stokes
products 1 to 8, IFs, channels); the records fitting the file and the table directory directly
behind them; every record's u, v, w, time, real and imaginary parts and weights (flagged ones too)
inside the header's value ranges; the directory's entries (at most 128) following each other, each
table block's id, counts and size agreeing with its entry, and its columns filling its row size.
Prints "ok: FILE" or one line per fault; the exit status is the number of files with faults.
"""
import math
import struct
import sys

MARK = 1003
HEADER = 16
RANGES = ("u", "v", "w", "time", "re", "im", "weight")
SIZES = {"A": 1, "L": 1, "I": 2, "J": 4, "E": 4, "D": 8}


def column_width(form):
    form = form.strip()
    digits = ""
    while form and form[0].isdigit():
        digits += form[0]
        form = form[1:]
    if len(form) != 1:
        return None
    n = int(digits) if digits else 1
    if form == "X":
        return (n + 7) // 8
    return n * SIZES[form] if form in SIZES else None


def text(raw):
    return raw.split(b"\0", 1)[0].decode("latin-1")


def inside(x, lo, hi):
    return math.isnan(x) or lo <= x <= hi


def check(path):
    faults = []
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < HEADER + 465:
        return ["shorter than its header"]
    mark, start, tables = struct.unpack_from("<iiq", data, 0)
    if mark != MARK:
        faults.append("completion mark %d" % mark)
    if start != HEADER + 465:
        faults.append("data start %d" % start)
    count = struct.unpack_from("<i", data, HEADER)[0]
    ranges = [struct.unpack_from("<dd", data, 80 + 16 * k) for k in range(7)]
    nstokes = struct.unpack_from("<h", data, 192)[0]
    ifs, channels = struct.unpack_from("<ii", data, 210)
    if count < 0:
        faults.append("record count %d" % count)
    if not 1 <= nstokes <= 8:
        faults.append("Stokes count %d" % nstokes)
    if ifs < 0 or channels < 1:
        faults.append("IFs %d, channels %d" % (ifs, channels))
    if faults:
        return faults
    values = nstokes * channels * (ifs if ifs > 0 else 1)
    size = 26 + 12 * values
    end = start + count * size
    if end > len(data):
        return faults + ["%d records of %d bytes run past the end (%d bytes)" % (count, size, len(data))]
    if tables not in (0, end):
        faults.append("table directory at %d, records end at %d" % (tables, end))

    lo = [r[0] for r in ranges]
    hi = [r[1] for r in ranges]
    outside = [0] * 7
    first = [None] * 7
    group = struct.Struct("<BbhfffdBb")
    for n in range(count):
        at = start + n * size
        _, _, _, u, v, w, t, _, _ = group.unpack_from(data, at)
        for k, x in enumerate((u, v, w, t)):
            if not inside(x, lo[k], hi[k]):
                outside[k] += 1
                first[k] = n if first[k] is None else first[k]
        floats = struct.unpack_from("<%df" % (3 * values), data, at + 26)
        for part in range(3):
            k = 4 + part
            part_values = floats[part::3]
            if all(inside(x, lo[k], hi[k]) for x in part_values):
                continue
            outside[k] += 1
            first[k] = n if first[k] is None else first[k]
    for k in range(7):
        if outside[k]:
            faults.append("%s range [%r, %r] misses %d records (the first is record %d)"
                          % (RANGES[k], lo[k], hi[k], outside[k], first[k]))

    if tables:
        if tables + 2050 > len(data):
            return faults + ["table directory runs past the end"]
        ntab = struct.unpack_from("<h", data, tables)[0]
        if not 0 <= ntab <= 128:
            return faults + ["%d tables" % ntab]
        expect = tables + 2050
        for k in range(ntab):
            tid, offset, tsize = struct.unpack_from("<iqi", data, tables + 2 + 16 * k)
            name = "table %d (%s)" % (k, struct.pack("<H", tid & 0xFFFF).decode("latin-1"))
            if offset != expect:
                faults.append("%s at %d, expected at %d" % (name, offset, expect))
            expect = offset + tsize
            if tsize < 18 or offset + tsize > len(data):
                faults.append("%s of %d bytes does not fit the file" % (name, tsize))
                continue
            bid, nkey = struct.unpack_from("<ih", data, offset)
            if bid != tid:
                faults.append("%s holds id %#x, the directory %#x" % (name, bid, tid))
            pos = offset + 6 + 46 * nkey
            if nkey < 0 or pos + 12 > offset + tsize:
                faults.append("%s: %d keywords do not fit" % (name, nkey))
                continue
            rows, cols, width = struct.unpack_from("<iii", data, pos)
            pos += 12
            if rows < 0 or cols < 0 or width < 0 or 18 + 46 * nkey + 36 * cols + rows * width != tsize:
                faults.append("%s: %d rows, %d columns of %d bytes do not make %d bytes"
                              % (name, rows, cols, width, tsize))
                continue
            total = 0
            for c in range(cols):
                form = text(data[pos + 36 * c + 28:pos + 36 * c + 36])
                w = column_width(form)
                if w is None:
                    faults.append("%s: column %d has format %r" % (name, c + 1, form))
                    w = 0
                total += w
            if total != width:
                faults.append("%s: its columns take %d bytes of a %d-byte row" % (name, total, width))
        if expect != len(data):
            faults.append("the last table ends at %d, the file at %d" % (expect, len(data)))
    elif end != len(data):
        faults.append("no tables, but %d bytes after the records" % (len(data) - end))
    return faults


def main(paths):
    if not paths:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    bad = 0
    for p in paths:
        try:
            faults = check(p)
        except OSError as e:
            faults = [str(e)]
        for fault in faults:
            print("%s: %s" % (p, fault))
        if faults:
            bad += 1
        else:
            print("ok: %s" % p)
    return bad


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
