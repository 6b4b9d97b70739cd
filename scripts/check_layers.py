#!/usr/bin/env python3
"""Fails on #include lines that reach up or across the suite's layers.

Usage: check_layers.py [TREE]   (default: the tree this script lives in)

Every C++ file under TREE is given a layer by its path; each of its includes is looked up
the way the compiler would find it (beside the file for quoted names, then under every
include root of the tree) and must land in the file's own layer or one the layer builds on.
Headers found nowhere in the tree are outside headers; of those, Qt and FFTW belong to the
platform alone. Every source of a library must also sit in a folder its CMakeLists.txt
builds (suite_library DIRS), or in its tests.

Prints one line per fault and exits 1, or a summary line and exits 0.
"""
import os
import re
import sys

# Layer name: (folder, the layers it builds on). What a layer builds on, it may include,
# and so on down; tests of a layer may also include the test drivers and the test helpers
# of the layers below.
LAYERS = {
    "platcore": ("platform/core", []),
    "platsig": ("platform/signal", []),
    "platgui": ("platform/gui", ["platcore"]),
    "plattest": ("platform/testing", ["platgui"]),
    "basecore": ("basecore", ["platcore", "platsig"]),
    "convcore": ("convkit/fitsimage", ["platcore"]),
    "convkit": ("convkit", ["basecore", "convcore"]),
    "gainkit": ("gainkit", ["basecore"]),
    "rawstreams": ("rawstreams", ["basecore"]),
    "plotkit": ("plotkit", ["basecore", "platgui"]),
    "mapworks": ("mapworks", ["basecore", "plotkit", "platsig"]),
    "framekit": ("framekit", ["basecore", "plotkit", "gainkit"]),
    "programs": ("programs", ["convkit", "gainkit", "mapworks", "framekit", "rawstreams", "platsig"]),
    "bench": ("bench", ["programs"]),
    "fuzz": ("fuzz", ["programs"]),
}

# Tiers inside a library: a folder may include its own tier and the tiers before it.
TIERS = {
    "basecore": [["foundation"], ["numerics"], ["zid", "fits", "maps", "gains"]],
    "plotkit": [["axes", "windows", "tables", "colour", "print"], ["interaction", "res"]],
}

LIBRARIES = ["basecore", "convkit", "gainkit", "rawstreams", "plotkit", "mapworks", "framekit"]
TEST_DRIVERS = "plattest"
SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc", ".c", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
PLATFORM_ONLY = re.compile(r"^(Q[A-Za-z]*(/|$)|Qt[A-Za-z]*/|fftw3)")


def below(layer):
    """The layers `layer` builds on, directly or through others."""
    seen, todo = set(), list(LAYERS[layer][1])
    while todo:
        name = todo.pop()
        if name not in seen:
            seen.add(name)
            todo.extend(LAYERS[name][1])
    return seen


class Place:
    """Where a file stands: its layer, whether it is a test, and its tier in a library."""

    def __init__(self, rel):
        self.layer, self.test, self.tier, self.folder = None, False, None, None
        best = ""
        for name, (folder, _) in LAYERS.items():
            if (rel == folder or rel.startswith(folder + "/")) and len(folder) > len(best):
                self.layer, best = name, folder
        if self.layer is None:
            return
        inner = rel[len(best) + 1:].split("/")
        self.test = "tests" in inner[:-1] and (self.layer == "programs" or inner[0] == "tests")
        if len(inner) > 1:
            self.folder = inner[0]
        for i, tier in enumerate(TIERS.get(self.layer, [])):
            if not self.test and self.folder in tier:
                self.tier = i

    def name(self):
        text = self.layer + (" test" if self.test else "")
        if self.tier is not None:
            text = "%s/%s" % (self.layer, self.folder)
        return text


def may_include(src, dst):
    """Whether a file at `src` may include one at `dst` (both Places)."""
    if dst.layer is None or src.layer is None:
        return True
    if dst.layer == src.layer:
        if dst.test and not src.test:
            return False
        if src.tier is not None and dst.tier is not None:
            return dst.tier <= src.tier
        return True
    allowed = below(src.layer)
    if src.test or src.layer == "bench":
        allowed |= {TEST_DRIVERS} | below(TEST_DRIVERS)
    if dst.layer not in allowed:
        return False
    return not dst.test or src.test or src.layer == "bench"


def source_files(tree):
    for top, dirs, files in os.walk(tree):
        rel_top = os.path.relpath(top, tree)
        dirs[:] = sorted(d for d in dirs if not d.startswith(".")
                         and not (rel_top == "." and (d.startswith("build") or d == "testdata")))
        for f in sorted(files):
            if f.endswith(SOURCE_EXT):
                yield os.path.normpath(os.path.join(rel_top, f))


def include_roots(tree):
    """Folders the build puts on include paths: layer folders, program folders, test folders."""
    roots = []
    for name, (folder, _) in LAYERS.items():
        path = os.path.join(tree, folder)
        if not os.path.isdir(path):
            continue
        roots.append(folder)
        if name == "programs":
            roots += [os.path.join(folder, p) for p in sorted(os.listdir(path))
                      if os.path.isdir(os.path.join(path, p))]
        if os.path.isdir(os.path.join(path, "tests")):
            roots.append(os.path.join(folder, "tests"))
    return roots


def resolve(tree, roots, rel, quote, target):
    """Tree-relative paths that an include can mean; empty for an outside header."""
    if quote == '"':
        beside = os.path.normpath(os.path.join(os.path.dirname(rel), target))
        if not beside.startswith("..") and os.path.isfile(os.path.join(tree, beside)):
            return [beside]
    found = []
    for root in roots:
        cand = os.path.normpath(os.path.join(root, target))
        if not cand.startswith("..") and os.path.isfile(os.path.join(tree, cand)):
            found.append(cand)
    return found


def built_dirs(tree, folder):
    """The DIRS of suite_library in a library's CMakeLists.txt, or None when it has none."""
    path = os.path.join(tree, folder, "CMakeLists.txt")
    if not os.path.isfile(path):
        return None
    text = re.sub(r"#.*", "", open(path, encoding="utf-8").read())
    m = re.search(r"suite_library\s*\(([^)]*)\)", text)
    if not m:
        return None
    words = m.group(1).split()
    if "DIRS" not in words:
        return None
    dirs = []
    for w in words[words.index("DIRS") + 1:]:
        if w in ("LINKS", "PRIVATE_LINKS"):
            break
        dirs.append(w)
    return dirs


def check(tree):
    faults, count = [], 0
    roots = include_roots(tree)
    dirs = {lib: built_dirs(tree, LAYERS[lib][0]) for lib in LIBRARIES}
    for rel in source_files(tree):
        src = Place(rel)
        if src.layer is None:
            continue
        count += 1
        built = dirs.get(src.layer)
        if built is not None and not src.test:
            folder = os.path.dirname(rel)[len(LAYERS[src.layer][0]) + 1:]
            if folder not in built:
                faults.append("%s: not in a folder that %s builds (%s)" % (rel, src.layer, " ".join(built)))
        try:
            lines = open(os.path.join(tree, rel), encoding="utf-8", errors="replace").read().split("\n")
        except OSError as e:
            faults.append("%s: unreadable: %s" % (rel, e))
            continue
        for n, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            quote, target = m.groups()
            found = resolve(tree, roots, rel, quote, target)
            if not found:
                if (PLATFORM_ONLY.match(target) and not src.layer.startswith("plat")
                        and not src.test and src.layer != "bench"):
                    faults.append("%s:%d: %s includes the platform's own header <%s>" % (rel, n, src.name(), target))
                continue
            places = [Place(f) for f in found]
            if not any(may_include(src, p) for p in places):
                faults.append("%s:%d: %s includes %s (%s)" % (rel, n, src.name(), found[0], places[0].name()))
    return faults, count


def main(argv):
    tree = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    faults, count = check(tree)
    for f in faults:
        print(f)
    if faults:
        print("layers: %d faults in %d files" % (len(faults), count))
        return 1
    print("layers: %d files, no include against the layers" % count)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
