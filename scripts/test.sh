#!/usr/bin/env bash
# Builds the sanitizer build and runs every test, then builds the fuzz targets and runs each from
# its seeds (about 3 minutes of fuzzing in all).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh" test
jobs=$(nproc 2>/dev/null || echo 2)
# Debian's Python modules (astropy) live under /usr/bin/python3.
export PATH="/usr/bin:$PATH"
cd "$top/build/test"
ctest --output-on-failure -j "$jobs" --timeout 600
"$top/scripts/build.sh" fuzz
"$top/scripts/fuzz.sh" --total "${FUZZ_SECONDS:-180}"
