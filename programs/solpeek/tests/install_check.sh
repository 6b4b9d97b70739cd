#!/bin/sh
# Installs the solpeek component into a scratch prefix and checks what the desktop gets: the entry naming the
# installed program (quoted where its path needs it) for gain files, the MIME type of gain files, the picture and the program.
# Arguments: the cmake program, the build folder, the installed program folder the build was configured for.
set -u
cmake=$1 build=$2 bindir=$3
d=$(mktemp -d) || exit 1
trap 'rm -rf "$d"' EXIT
"$cmake" --install "$build" --component solpeek --prefix "$d" >/dev/null || exit 1
e="$d/share/applications/solpeek.desktop"
grep -qx -e "Exec=$bindir/solpeek %f" -e "Exec=\"$bindir/solpeek\" %f" "$e" || { echo "Exec line: $(grep Exec "$e")"; exit 1; }
grep -qx 'MimeType=application/x-vlbisuite-qel-gain-file-gnd-;' "$e" || exit 1
grep -q 'glob pattern="\*.gnd"' "$d/share/mime/packages/vlbisuite-qel-gain-file-gnd-.xml" || exit 1
test -f "$d/share/icons/hicolor/48x48/apps/solpeek.png" || exit 1
test -x "$d/bin/solpeek" || exit 1
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$e" || exit 1; fi
exit 0
