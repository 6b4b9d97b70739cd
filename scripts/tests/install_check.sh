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
  grep -Eq "^Exec=(\"$bindir/$p\"|$bindir/$p)( |\$)" "$e" || fail "$e: $(grep Exec "$e")"
  if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$e" || fail "$e is not valid"; fi
  grep -q "^Icon=$p\$" "$e" || fail "$e names no icon of its own: $(grep '^Icon=' "$e")"
  [ -f "$d/share/icons/hicolor/48x48/apps/$p.png" ] || fail "$p: no icon"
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
# The default programs of the file types: skymap for ZID files (under the type's name and its alias).
for list in "$d/share/applications/mimeapps.list" "$d/etc/xdg/mimeapps.list"; do
  grep -q "^$zid=skymap.desktop;" "$list" || fail "$list: ZID files open in $(grep "^$zid=" "$list")"
done
if command -v xdg-mime >/dev/null; then
  # xdg-mime takes an entry only when its program is there: the entries point at the scratch prefix first.
  for e in "$d"/share/applications/*.desktop; do
    sed -i "s|^Exec=\"\\{0,1\\}$bindir/\\([^ \"]*\\)\"\\{0,1\\}|Exec=$d/bin/\\1|" "$e"
  done
  for type in application/x-zid $zid; do
    got=$(env -u XDG_CURRENT_DESKTOP HOME="$d/home" XDG_CONFIG_HOME="$d/home/.config" XDG_DATA_HOME="$d/home/.local" \
      XDG_DATA_DIRS="$d/share:/usr/share" XDG_CONFIG_DIRS="$d/etc/xdg" xdg-mime query default "$type")
    [ "$got" = skymap.desktop ] || fail "xdg-mime query default $type: \"$got\""
  done
fi
exit 0
