#!/bin/sh
# Installs the whole suite into a scratch prefix and starts every installed program from there, as a user of the
# desktop meets it: on an X server of its own under openbox, with no argument (screen_check.sh's "installed"
# scenario). Fails on a message box at a start, a window off the screen or a file that a program looks for beside
# itself and does not find; ends with 77 (skipped) where xvfb-run, openbox or xdotool is missing.
# Arguments: the cmake program, the build folder, the programs (separated by ";").
set -u
cmake=$1 build=$2 programs=$3
here=$(cd "$(dirname "$0")" && pwd)
for t in xvfb-run openbox xdotool; do
  command -v $t >/dev/null || { echo "skipped: no $t"; exit 77; }
done
d=$(mktemp -d) || exit 1
trap 'rm -rf "$d"' EXIT
"$cmake" --install "$build" --prefix "$d" >/dev/null || { echo "install failed"; exit 1; }
IFS=';'
# shellcheck disable=SC2086
set -- $programs
unset IFS
sh "$here/screen_check.sh" wm installed "$d" "$@"
