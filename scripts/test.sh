#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer build (its sources in batches, build/ci) and runs every test,
# then builds the fuzz targets and runs each from its seeds (about 3 minutes of fuzzing in all). At the end,
# failed or not, it prints each stage's wall time and the CPU time (user + system) of its processes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

names=()
walls=()
cpus=()

# The children's user and system seconds so far, summed, from the second line of `times` written to
# cpu_file (by this shell itself: in a command substitution it would count that subshell's children).
cpu_file=$(mktemp)
cpu_seconds() {
  tail -1 "$cpu_file" | awk '{
    t = 0
    for (i = 1; i <= 2; ++i) { split($i, p, "m"); sub("s", "", p[2]); t += p[1] * 60 + p[2] }
    printf "%.0f", t
  }'
}

clock() {
  local s=$1
  printf '%dm%02ds' $((s / 60)) $((s % 60))
}

report() {
  rm -f "$cpu_file"
  [ ${#names[@]} -gt 0 ] || return 0
  local k wall=0 cpu=0
  echo
  echo "stage times (wall, CPU of its processes):"
  for k in "${!names[@]}"; do
    printf '  %-13s %9s %9s\n' "${names[$k]}" "$(clock "${walls[$k]}")" "$(clock "${cpus[$k]}")"
    wall=$((wall + walls[k]))
    cpu=$((cpu + cpus[k]))
  done
  printf '  %-13s %9s %9s\n' "total" "$(clock "$wall")" "$(clock "$cpu")"
}
trap report EXIT

# stage NAME COMMAND...: runs the command and records its times, also when it fails.
stage() {
  local name=$1
  shift
  local t0 c0 c1 rc=0
  t0=$(date +%s)
  times >"$cpu_file"
  c0=$(cpu_seconds)
  "$@" || rc=$?
  times >"$cpu_file"
  c1=$(cpu_seconds)
  names+=("$name")
  walls+=($(($(date +%s) - t0)))
  cpus+=($((c1 - c0)))
  return $rc
}

run_tests() {
  # Debian's Python modules (astropy) live under /usr/bin/python3.
  (cd "$top/build/ci" && PATH="/usr/bin:$PATH" ctest --output-on-failure -j "$jobs" --timeout 600)
}

stage dependencies "$top/scripts/install-deps.sh"
stage build "$top/scripts/build.sh" ci
stage tests run_tests
stage "fuzz build" "$top/scripts/build.sh" fuzz
stage fuzzing "$top/scripts/fuzz.sh" --total "${FUZZ_SECONDS:-180}"
