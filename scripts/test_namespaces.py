#!/usr/bin/env python3
"""Each test source keeps its own code in a namespace named after the file (its path below the test
folder, '/' and '.' as '_'), so that sources compiled together in a batched build keep their file-local
names apart.

  test_namespaces.py ROOT           lists the test sources that do not (status 1 when there are any)
  test_namespaces.py --fix ROOT     puts the code after the include lines of each such source in its namespace
"""
import os
import re
import sys

# Sources that define members of classes declared in a shared header: their code stays at file level.
KEEP = {
    'framekit/tests/frames/frames_res_test.cpp',
    'platform/gui/tests/window_test.cpp',
}


def test_dirs(root):
    """The DIR of every suite_tests(...) call."""
    for base, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d != 'build' and not d.startswith('.')]
        if 'CMakeLists.txt' not in files:
            continue
        text = open(os.path.join(base, 'CMakeLists.txt')).read()
        for m in re.finditer(r'suite_tests\(\s*\w+\s+DIR\s+([^\s)]+)', text):
            yield os.path.join(base, m.group(1))


def ident(tests_dir, path):
    stem = re.sub(r'\.cpp$', '', os.path.relpath(path, tests_dir))
    name = re.sub(r'[^A-Za-z0-9_]', '_', stem)
    return '_' + name if name[0].isdigit() else name


def wrapped(tests_dir, path):
    return re.search(r'^namespace %s \{$' % re.escape(ident(tests_dir, path)), open(path).read(), re.M)


def wrap(tests_dir, path):
    lines = open(path).read().split('\n')
    last = max((i for i, l in enumerate(lines) if re.match(r'\s*#\s*include\b', l)), default=-1)
    j = last + 1
    while j < len(lines) and re.match(r'\s*#\s*(endif|undef|pragma)', lines[j]):
        j += 1
    # declarations of global names stay outside
    while j < len(lines) and (lines[j] == '' or re.match(r'extern\s', lines[j])):
        j += 1
    name = ident(tests_dir, path)
    body = lines[j:]
    while body and body[-1] == '':
        body.pop()
    head = lines[:j]
    if head and head[-1] != '':
        head.append('')
    out = head + ['namespace %s {' % name, ''] + body + ['', '}  // namespace %s' % name, '']
    open(path, 'w').write('\n'.join(out))


def main(argv):
    fix = '--fix' in argv
    args = [a for a in argv if a != '--fix']
    root = os.path.abspath(args[0] if args else '.')
    missing = []
    for d in sorted(set(test_dirs(root))):
        for base, _, files in os.walk(d):
            for f in sorted(files):
                path = os.path.join(base, f)
                if not f.endswith('.cpp') or os.path.relpath(path, root) in KEEP or wrapped(d, path):
                    continue
                if fix:
                    wrap(d, path)
                else:
                    missing.append((os.path.relpath(path, root), ident(d, path)))
    for path, name in missing:
        print('%s: its code is not in namespace %s (scripts/test_namespaces.py --fix)' % (path, name))
    return 1 if missing else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
