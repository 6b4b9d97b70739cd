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
// A new, empty scratch file in the folder of outPath (never an existing one); 1 with its path.
int TaskScratchFile(const CString& outPath, CString& path);
// Moves a finished scratch file over target (replacing it at once); 1 on success.
int ReplaceByScratch(const CString& scratch, const CString& target);
