#!/bin/sh
# Installs the whole suite into a scratch prefix and checks what a user gets: every program (a link in bin to the
# program beside the libraries and the files it reads beside itself, starting from there), every shared library,
# the desktop entries naming the installed programs (each passing desktop-file-validate), the icons and the MIME
# types, which the desktop databases take.
# Arguments: the cmake program, the build folder, the installed program folder the build was configured for,
# the programs (separated by ";"), the libraries (likewise), the companion files (likewise).
set -u
cmake=$1 build=$2 bindir=$3 programs=$4 libraries=$5 companions=$6
d=$(mktemp -d) || exit 1
trap 'rm -rf "$d"' EXIT
fail() { echo "$*"; exit 1; }
"$cmake" --install "$build" --prefix "$d" >/dev/null || fail "install failed"
IFS=';'
for p in $programs; do
  [ -L "$d/bin/$p" ] && [ -x "$d/bin/$p" ] || fail "no program $d/bin/$p"
  real=$(readlink -f "$d/bin/$p")
  suite=$(dirname "$real")
  for c in $companions; do
    [ -f "$suite/$c" ] || fail "$p: no $c beside $real"
  done
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$d/bin/$p" --help 2>&1) || fail "$p --help: $out"
  case "$out" in "usage: $p"*) ;; *) fail "$p --help: $out" ;; esac
  e="$d/share/applications/$p.desktop"
  [ -f "$e" ] || fail "no desktop entry $e"
  grep -q "^Exec=\"$bindir/$p\"" "$e" || fail "$e: $(grep Exec "$e")"
  if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$e" || fail "$e is not valid"; fi
  if grep -q "^Icon=$p\$" "$e"; then
    [ -f "$d/share/icons/hicolor/48x48/apps/$p.png" ] || fail "$p: no icon"
  fi
done
for l in $libraries; do
  [ -f "$suite/lib$l.so" ] || fail "no library lib$l.so in $suite"
done
unset IFS
zid=application/x-vlbisuite-qef-zid-file-zid-
grep -q 'glob pattern="\*.zid"' "$d/share/mime/packages/vlbisuite-qef-zid-file-zid-.xml" || fail "no ZID MIME type"
grep -q "^MimeType=$zid;" "$d/share/applications/datadesk.desktop" || fail "datadesk.desktop names no ZID type"
if command -v update-mime-database >/dev/null; then
  update-mime-database "$d/share/mime" >/dev/null 2>&1 || fail "update-mime-database failed"
  grep -q "^$zid:\*\.zid" "$d/share/mime/globs" || fail "the MIME database has no ZID glob"
fi
if command -v update-desktop-database >/dev/null; then
  update-desktop-database "$d/share/applications" || fail "update-desktop-database failed"
  grep -q "^$zid=.*datadesk.desktop" "$d/share/applications/mimeinfo.cache" || fail "no program opens ZID files"
fi
exit 0
