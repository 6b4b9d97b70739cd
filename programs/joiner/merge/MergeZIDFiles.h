// The merge of several open ZID files into one: records interleaved by time on the earliest
// date, one frequency setup holding every IF frequency, sources and antennas renumbered,
// baselines oriented, and the tables rebuilt.
#pragma once
#include <vector>

#include <foundation/FilePath.h>
#include <platcore/CString.h>

#include "UniteTables.h"

class CProgressCtrl;
class MergeLog;

// True when every record and table is written; false on any failure or when *breakFlag is set
// (read after every record). The messages go to the log; a failed write says nothing (the run tells it).
bool MergeZIDFiles(AUVXFileList& inputs, AUVXFile& output, bool conjugate, CProgressCtrl* progress,
                   const volatile char* breakFlag, MergeLog& log);

// A whole run over paths: the inputs opened and checked, the output written to a scratch file
// beside it that replaces it only when the merge succeeded. A write that fails (the scratch file's, or the
// move) is told once in the log with the output and the system's reason.
class JoinRun {
public:
  JoinRun(const std::vector<CString>& inputs, const CString& output, bool conjugate);
  ~JoinRun();
  // Opens and checks the inputs and creates the scratch output; false with the message in the log.
  bool Open(MergeLog& log);
  // Merges and then replaces the output, or removes the scratch file. Call once after Open.
  bool Run(CProgressCtrl* progress, const volatile char* breakFlag, MergeLog& log);
  // Closes and frees everything; removes a scratch file left over.
  void Close();
  const CString& ScratchPath() const { return scratch_; }

  static constexpr int kBufferSize = 1 << 20;

private:
  std::vector<CString> paths_;
  CString output_;
  bool conjugate_;
  AUVXFileList inputs_;
  AUVXFile* out_ = nullptr;
  CString scratch_;
  AWriteWatch writes_;  // from the run's start
};

// The same file under any spelling.
bool IsSameFile(const CString& a, const CString& b);
