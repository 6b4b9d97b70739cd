// File handling the executors share: the two files of a task opened as the chain hands them over, and
// scratch files of a task's own, created exclusively beside its output.
#pragma once
#include <platcore/CString.h>

class AUVXFile;

// The input opened for reading and the output for writing; 0 when either fails (both closed then, and the user
// told which file and why: a failed output by the name shown, the chain's output rather than its scratch file).
int OpenTaskFiles(const CString& inPath, const CString& outPath, AUVXFile& in, AUVXFile& out,
                  const CString& shown = CString());
// "Can`t write <path>: <the system's reason for err>".
CString WriteFailure(const CString& path, int err);
// Right after a copy into out, in the thread that wrote it: ok as given; a failed write of out keeps the system's
// reason in err.
int KeepWriteReason(int ok, const AUVXFile& out, int& err);
// After a failed step of a task writing out: when a write of out failed, the user is told once, by the name shown
// and the system's reason (the thread's errno at the call); 0.
int TellWriteFailure(const AUVXFile& out, const CString& shown);
// out closed; a failed close told by the name shown and the system's reason. 1 when out was completed.
int CloseTaskOutput(AUVXFile& out, const CString& shown);
// The end of a task that wrote out: in closed, out completed when ok and abandoned otherwise. A failed write or
// close of out is told once, by the name shown and the system's reason (err when the worker kept it); 1 when out
// was completed.
int EndTaskFiles(int ok, AUVXFile& in, AUVXFile& out, const CString& shown, int err);
// A new, empty scratch file in the folder of outPath (never an existing one); 1 with its path.
int TaskScratchFile(const CString& outPath, CString& path);
// Moves a finished scratch file over target (replacing it at once); 1 on success.
int ReplaceByScratch(const CString& scratch, const CString& target);
