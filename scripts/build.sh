#!/usr/bin/env bash
# Configures and builds one kind of build: test (sanitizers on), ci (the same in batches), release, bench, or fuzz
# (the fuzz targets only, with clang). Further arguments name the targets to build (all by default);
# JOBS sets the number of parallel jobs.
set -euo pipefail
kind=${1:-release}
shift || true
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# Line tables for the reports; the prefix map and NOHASHDIR let a clone elsewhere share the cache.
fuzzflags="-gline-tables-only -O1 -fdebug-prefix-map=$top=."
case "$kind" in
  test)    opts=(-DCMAKE_BUILD_TYPE=Debug -DSUITE_SANITIZE=ON -DSUITE_TESTS=ON -DSUITE_BENCH=OFF) ;;
  # The test build with each target's sources compiled in batches (the test command's build, in less than half
  # the time); a test file in a batch is not its own main file, and gcc would warn of each file-local fixture.
  # Line tables are all its reports need, and it leaves the dynamic-type checks to the test build.
  ci)      opts=(-DCMAKE_BUILD_TYPE=Debug -DSUITE_SANITIZE=ON -DSUITE_TESTS=ON -DSUITE_BENCH=OFF
                 -DCMAKE_UNITY_BUILD=ON -DCMAKE_CXX_FLAGS=-Wno-subobject-linkage -DCMAKE_CXX_FLAGS_DEBUG=-g1
                 -DCMAKE_C_FLAGS_DEBUG=-g1 -DSUITE_SANITIZE_VPTR=OFF) ;;
  release) opts=(-DCMAKE_BUILD_TYPE=Release -DSUITE_SANITIZE=OFF -DSUITE_TESTS=OFF -DSUITE_BENCH=OFF) ;;
  bench)   opts=(-DCMAKE_BUILD_TYPE=Release -DSUITE_SANITIZE=OFF -DSUITE_TESTS=OFF -DSUITE_BENCH=ON) ;;
  fuzz)    opts=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=$fuzzflags" "-DCMAKE_C_FLAGS_DEBUG=$fuzzflags"
                 -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
                 -DSUITE_SANITIZE=OFF -DSUITE_TESTS=OFF -DSUITE_BENCH=OFF -DSUITE_FUZZ=ON -DCMAKE_UNITY_BUILD=ON
                 -DSUITE_SANITIZE_VPTR=OFF) ;;
  *) echo "usage: $0 test|ci|release|bench|fuzz" >&2; exit 2 ;;
esac
export CCACHE_BASEDIR="$top"
cmake -S "$top" -B "$top/build/$kind" -G Ninja "${opts[@]}" >/dev/null
if [ "$kind" = fuzz ]; then
  export CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  cmake --build "$top/build/$kind" -j "$jobs" --target fuzz_targets
elif [ $# -gt 0 ]; then
  cmake --build "$top/build/$kind" -j "$jobs" --target "$@"
else
  cmake --build "$top/build/$kind" -j "$jobs"
fi
