#!/usr/bin/env bash
# Runs the fuzz targets of build/fuzz (scripts/build.sh fuzz), two at a time, from their seeds in
# testdata/fuzz/<target>/. New inputs go to build/fuzz/corpus/<target>/, inputs that fail to
# build/fuzz/findings/<target>/ and a log of each run to build/fuzz/logs/<target>.log.
#
#   scripts/fuzz.sh SECONDS [TARGET...]   each target SECONDS long (all targets when none is named)
#   scripts/fuzz.sh --total SECONDS       every target, all within SECONDS together
#
# An input slower than 100 ms (when run again alone: a loaded machine slows every input), an
# allocation over 1 GiB or any sanitizer report fails the run.
# FUZZ_JOBS (default 2) targets run at once; FUZZ_NICE (default 0) is their nice level.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/build/fuzz/bin"
jobs=${FUZZ_JOBS:-2}
niceness=${FUZZ_NICE:-0}

total=""
if [ "${1:-}" = "--total" ]; then
  total=${2:?seconds}
  shift 2
else
  seconds=${1:?"usage: $0 SECONDS [TARGET...] | --total SECONDS"}
  shift
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$bin"/*_fuzz; do
    [ -x "$t" ] && targets+=("$(basename "$t" _fuzz)")
  done
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $bin: run scripts/build.sh fuzz first" >&2
  exit 2
fi
if [ -n "$total" ]; then
  rounds=$(( (${#targets[@]} + jobs - 1) / jobs ))
  seconds=$(( total / rounds ))
  [ "$seconds" -ge 1 ] || seconds=1
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen

units() {
  local n
  n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$1" | tail -1)
  echo "${n:-0}"
}

slow_ms=100
limits=(-rss_limit_mb=2048 -malloc_limit_mb=1024)

# The files that targets write (their outputs, scratch files and the syncs of both) go to a folder in memory
# when there is one: on a disk each sync of a small output costs more than the read that made it.
if [ -z "${FUZZ_TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  FUZZ_TMPDIR=$(mktemp -d /dev/shm/suite-fuzz.XXXXXX)
  trap 'rm -rf "$FUZZ_TMPDIR"' EXIT
fi
[ -n "${FUZZ_TMPDIR:-}" ] && export TMPDIR="$FUZZ_TMPDIR"

# The longest input of a target: where every seed is short, four 2880-byte FITS blocks or a ZID file of a few
# records reach every path of the reader, and longer inputs only slow each execution.
max_len() {
  case "$1" in
    convkit_image | joiner_merge) echo 11520 ;;
    *) echo 24576 ;;
  esac
}

# 0 when the input runs within 1 s on its own: it was slow only on a loaded machine.
# Its own artifacts (a timeout unit) go to a scratch folder, not the current one.
fast_alone() {
  local scratch rc=0
  scratch=$(mktemp -d)
  "$bin/${1}_fuzz" -timeout=1 "${limits[@]}" -runs=3 -artifact_prefix="$scratch/" "$2" >/dev/null 2>&1 || rc=$?
  rm -rf "$scratch"
  return $rc
}

# The milliseconds of the input run on its own, the fastest of three, each after an empty input (which
# takes the target's first-run set-up).
alone_ms() {
  local t=$1 u=$2 empty=$3 k ms best=""
  for k in 1 2 3; do
    ms=$("$bin/${t}_fuzz" "${limits[@]}" "$empty" "$u" 2>&1 |
           awk -v p="Executed $u in " 'index($0, p) == 1 { print $(NF - 1) }')
    [ -n "$ms" ] || ms=999999
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

# Every input of the corpus and the seeds run once and timed (libFuzzer's own report of slow inputs
# counts whole seconds); one slower than slow_ms is timed again alone and fails the target when it
# is slow there too.
check_times() {
  local t=$1 corpus=$2 findings=$3 log=$4 empty ms u slow=0
  empty=$(mktemp)
  while read -r ms u; do
    [ -n "$u" ] || continue
    ms=$(alone_ms "$t" "$u" "$empty")
    if [ "$ms" -gt "$slow_ms" ]; then
      cp "$u" "${findings}slow-$(basename "$u")"
      echo "$t: FAILED, $(basename "$u") takes $ms ms (over $slow_ms ms), see ${findings}" >&2
      slow=1
    else
      echo "$t: $(basename "$u") took over $slow_ms ms only under load ($ms ms alone)" >>"$log"
    fi
  done < <(find "$corpus" "$top/testdata/fuzz/$t" -type f -print0 2>/dev/null |
             xargs -0 -r -n 256 nice -n "$niceness" "$bin/${t}_fuzz" "${limits[@]}" -timeout=10 2>&1 |
             sed -n 's/^Executed \(.*\) in \([0-9]*\) ms$/\2 \1/p' | awk -v l="$slow_ms" '$1 > l')
  rm -f "$empty"
  return $slow
}

# Inputs that took over 1 s are reported and kept (-report_slow_units=1) without ending the run;
# each is run again alone, and one that is slow there too fails the target.
check_slow() {
  local t=$1 findings=$2 log=$3 u
  for u in "$findings"slow-unit-*; do
    [ -e "$u" ] || continue
    if fast_alone "$t" "$u"; then
      echo "$t: $(basename "$u") took over 1 s only under load" >>"$log"
      rm -f "$u"
    else
      echo "$t: FAILED, $(basename "$u") takes over 1 s, see $log" >&2
      return 1
    fi
  done
}

run_one() {
  set +e +o pipefail  # a subshell of its own: every failure is handled below
  local t=$1
  local corpus="$top/build/fuzz/corpus/$t" findings="$top/build/fuzz/findings/$t/"
  mkdir -p "$corpus" "$findings" "$top/build/fuzz/logs"
  local log="$top/build/fuzz/logs/$t.log" part="$top/build/fuzz/logs/$t.part.log"
  local until=$(( $(date +%s) + seconds )) runs=0 left unit
  : >"$log"
  while left=$(( until - $(date +%s) )); [ "$left" -gt 0 ]; do
    # An input past 10 s ends the run; the guard ends one stuck in the fuzzer's own report of it.
    if timeout -s KILL $(( left + 120 )) nice -n "$niceness" "$bin/${t}_fuzz" -max_total_time="$left" \
         -timeout=10 -report_slow_units=1 "${limits[@]}" -max_len="$(max_len "$t")" \
         -print_final_stats=1 -artifact_prefix="$findings" "$corpus" "$top/testdata/fuzz/$t" >"$part" 2>&1; then
      cat "$part" >>"$log"
      runs=$(( runs + $(units "$part") ))
      break
    fi
    cat "$part" >>"$log"
    runs=$(( runs + $(units "$part") ))
    unit=$(sed -n 's/.*Test unit written to \(.*timeout-[0-9a-f]*\)$/\1/p' "$part" | tail -1)
    if [ -z "$unit" ] && [ "$(date +%s)" -ge $(( until + 120 )) ]; then
      echo "$t: the run hung reporting a timeout; fuzzing on" >>"$log"
      continue
    fi
    if [ -n "$unit" ] && fast_alone "$t" "$unit"; then
      echo "$t: $(basename "$unit") took over 10 s only under load; fuzzing on" >>"$log"
      rm -f "$unit"
      continue
    fi
    echo "$t: FAILED, see $log" >&2
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$part" | head -10 >&2
    return 1
  done
  check_slow "$t" "$findings" "$log" || return 1
  check_times "$t" "$corpus" "$findings" "$log" || return 1
  local cov
  cov=$(grep -E '^#[0-9]+.*(DONE|INITED)' "$log" | tail -1 | sed 's/.*\(cov: [0-9]* ft: [0-9]*\).*/\1/' || true)
  echo "$t: $runs runs, $cov, corpus $(ls "$corpus" | wc -l) files"
}

echo "fuzzing ${#targets[@]} targets, $seconds s each, $jobs at a time"
failed=0
pids=()
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done
exit $failed
