// The thread count of a benchmark program: `--threads N` (or `--threads=N`) on its command line,
// one per processor by default. A program that takes it defines its main with
// BENCH_MAIN_WITH_THREADS(f), f a function that registers the benchmarks whose arguments depend
// on the count (or nullptr).
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platcore/threads.h"

namespace benchthreads {

inline int& given() {
  static int n = 0;
  return n;
}

// The count in use.
inline int Threads() { return given() > 0 ? given() : plat::ProcessorCount(); }

// The powers of two below the count, and the count itself.
inline std::vector<int> Ladder() {
  std::vector<int> v;
  for (int t = 1; t < Threads(); t *= 2) v.push_back(t);
  v.push_back(Threads());
  return v;
}

// Takes the option out of the arguments; false (with a message) for a count that is not a
// positive number.
inline bool Parse(int& argc, char** argv) {
  int out = 1;
  for (int i = 1; i < argc; ++i) {
    const char* value = nullptr;
    if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) value = argv[++i];
    else if (std::strncmp(argv[i], "--threads=", 10) == 0) value = argv[i] + 10;
    else {
      argv[out++] = argv[i];
      continue;
    }
    char* end = nullptr;
    long n = std::strtol(value, &end, 10);
    if (end == value || *end || n < 1 || n > 4096) {
      std::fprintf(stderr, "--threads wants a positive count, not \"%s\"\n", value);
      return false;
    }
    given() = (int)n;
  }
  argc = out;
  argv[argc] = nullptr;
  return true;
}

inline int Main(int argc, char** argv, void (*registerMore)()) {
  if (!Parse(argc, argv)) return 2;
  if (registerMore) registerMore();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::AddCustomContext("threads", std::to_string(Threads()));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace benchthreads

#define BENCH_MAIN_WITH_THREADS(fn) \
  int main(int argc, char** argv) { return benchthreads::Main(argc, argv, fn); }
