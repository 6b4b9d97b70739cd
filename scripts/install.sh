#!/usr/bin/env bash
# Builds the release and installs it under PREFIX: every program (linked from PREFIX/bin), the shared libraries
# and the files the programs read beside themselves, the desktop entries, icons and MIME types; then brings the
# desktop's MIME and application databases of PREFIX/share up to date.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 PREFIX" >&2
  exit 2
fi
top=$(cd "$(dirname "$0")/.." && pwd)
prefix=$(realpath -m "$1")
cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
"$top/scripts/build.sh" release
cmake --install "$top/build/release"
if command -v update-mime-database >/dev/null; then update-mime-database "$prefix/share/mime"; fi
if command -v update-desktop-database >/dev/null; then update-desktop-database "$prefix/share/applications"; fi
echo "installed under $prefix; add $prefix/share to XDG_DATA_DIRS for the desktop to find the entries"
