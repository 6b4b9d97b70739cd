// ZID files as joiner merges them: the first byte picks conjugation and whether the file is merged
// alone or with a copy of itself (every source, antenna and frequency met twice); the rest is the file.
#include <vector>

#include <platcore/CString.h>

#include "MergeLog.h"
#include "MergeZIDFiles.h"
#include "fuzz_files.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const FuzzFolder dir;
  const bool conjugate = data[0] & 1, twice = data[0] & 2;
  std::vector<CString> inputs{dir.Put("a.zid", data + 1, size - 1).c_str()};
  if (twice) inputs.emplace_back(dir.Put("b.zid", data + 1, size - 1).c_str());
  dir.Remove("out.zid");
  MergeLog log;
  JoinRun run(inputs, dir.Path("out.zid").c_str(), conjugate);
  if (run.Open(log)) Sink(run.Run(nullptr, nullptr, log));
  Sink(log.Summary().GetLength());
  return 0;
}
