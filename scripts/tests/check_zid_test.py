#!/usr/bin/env python3
"""check_zid.py on the sample and on copies of it with one fault each: the sample passes, every copy fails
with the fault named."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "check_zid.py")
SAMPLE = os.path.join(HERE, "..", "..", "testdata", "sample", "sample.zid")


def run(path):
    p = subprocess.run([sys.executable, CHECK, path], capture_output=True, text=True)
    return p.returncode, p.stdout + p.stderr


def main():
    code, out = run(SAMPLE)
    failures = [] if code == 0 else ["the sample: " + out]
    with open(SAMPLE, "rb") as f:
        data = bytearray(f.read())
    size = 26 + 12 * 2 * 8
    last = 481 + (struct.unpack_from("<i", data, 16)[0] - 1) * size

    def weight_outside(b):
        struct.pack_into("<f", b, last + 26 + 8, -struct.unpack_from("<f", b, last + 26 + 8)[0])

    def u_outside(b):
        struct.pack_into("<f", b, 481 + 4, 1e6)

    cases = [
        ("mark", lambda b: struct.pack_into("<i", b, 0, 0), "completion mark 0"),
        ("weight", weight_outside, "weight range"),
        ("u", u_outside, "u range"),
        ("count", lambda b: struct.pack_into("<i", b, 16, 10 ** 6), "run past the end"),
        ("table size", lambda b: struct.pack_into("<i", b, struct.unpack_from("<q", b, 8)[0] + 2 + 12, 17),
         "does not fit"),
    ]
    folder = tempfile.mkdtemp()
    try:
        for name, change, expect in cases:
            copy = bytearray(data)
            change(copy)
            path = os.path.join(folder, name + ".zid")
            with open(path, "wb") as f:
                f.write(copy)
            code, out = run(path)
            if code == 0 or expect not in out:
                failures.append("%s: exit %d, %r" % (name, code, out))
    finally:
        shutil.rmtree(folder)
    for f in failures:
        print("FAILED", f)
    print("%d passed, %d failed" % (len(cases) + 1 - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
