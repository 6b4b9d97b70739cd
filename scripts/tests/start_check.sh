#!/bin/sh
# A program started without a display, or with one that does not answer, says why and ends with status 2; "--help"
# and "-h" print its one-line usage and end with status 0, with or without a display. Argument: the program.
set -u
prog=$1
name=$(basename "$prog")
fail() { echo "$name: $*"; exit 1; }
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prog" </dev/null 2>&1)
status=$?
[ "$status" = 2 ] || fail "status $status without a display: $out"
[ "$out" = "$name needs a graphical display (DISPLAY is not set); try: xvfb-run $name" ] || fail "said: $out"
# A display that nothing serves: no X server's socket for its number.
n=4321
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
out=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:$n "$prog" </dev/null 2>&1)
status=$?
[ "$status" = 2 ] || fail "status $status with DISPLAY=:$n: $out"
[ "$out" = "$name cannot open the display \":$n\" named by DISPLAY; try: xvfb-run $name" ] || fail "said: $out"
for flag in --help -h; do
  for display in "" offscreen; do
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=$display "$prog" $flag </dev/null 2>&1)
    status=$?
    [ "$status" = 0 ] || fail "status $status for $flag: $out"
    [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "$flag printed: $out"
    case "$out" in "usage: $name"|"usage: $name "*) ;; *) fail "$flag printed: $out" ;; esac
  done
done
exit 0
