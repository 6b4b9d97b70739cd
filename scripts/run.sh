#!/usr/bin/env bash
# Builds the release build and starts the main program when one exists.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh" release
main="$top/build/release/bin/datadesk"
if [ -x "$main" ]; then
  exec "$main" "$@"
fi
echo "Built the libraries in $top/build/release/bin; no program is built yet."
