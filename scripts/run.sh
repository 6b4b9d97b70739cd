#!/usr/bin/env bash
# Builds skymap, the imager, in the release build and starts it on the display: with the path given, or with a
# copy of the sample observation in build/run/ (made once, so that work done there stays).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "skymap needs a graphical display (DISPLAY is not set); try: xvfb-run scripts/run.sh" >&2
  exit 2
fi
"$top/scripts/build.sh" release skymap
program="$top/build/release/bin/skymap"
if [ $# -gt 0 ]; then
  exec "$program" "$@"
fi
sample="$top/build/run/sample.zid"
if [ ! -e "$sample" ]; then
  mkdir -p "$top/build/run"
  cp "$top/testdata/sample/sample.zid" "$sample.part"
  mv "$sample.part" "$sample"
fi
exec "$program" "$sample"
