// Path splitting, the program's folder, scratch and dated names, and file copies.
// Paths are POSIX; the splitters also take "\\" as a separator, so stored Windows paths split.
#pragma once
#include <cstdint>

#include <platcore/CString.h>

class AFile;
class CProgressCtrl;

// Drive and folder of a path, ending with its separator; empty for a bare file name.
CString getfPath(const CString& path);
// File name without folder and extension.
CString getfName(const CString& path);
// Extension from the last "." of the file name, with the "."; empty when there is none.
CString getfExt(const CString& path);

// The first argument of a program's arguments (the application's m_lpCmdLine): inside double quotes, where \"
// stands for a quote, or up to the first blank; empty when there is none.
CString FirstArgument(const CString& args);

// Folder of the running program file, ending with "/".
CString getExePath();

// The file or folder exists.
bool IsFileExists(const CString& path);

// Local date and time as "%d%m%Y_%H%M%S", e.g. 14122026_153005.
CString GetNameAsDT();

// A new scratch name without folder: process id, "_", millisecond ticks, "_", a counter
// of calls within the same tick, ".$$$".
CString GetTempFileNameA();

// Creates a new scratch file (never an existing one) in the folder of `outputPath`, open for
// writing. 1 on success with its path in `scratchPath`; 0 with errno the system's reason. The scratch files
// that killed runs left in that folder are removed first (plat::removeStaleScratch).
int OpenScratchFile(const CString& outputPath, AFile& file, CString& scratchPath);

// "Can`t write file: <path> (<reason>)" for the system's error number (no reason when it is 0).
CString WriteFailureText(const CString& path, int error);

// The file layer's failed writes from construction on (creates, writes, closes, syncs and moves of any thread).
class AWriteWatch {
public:
  AWriteWatch();
  // The system's reason of the latest failed write since construction; 0 when none failed.
  int Error() const;

private:
  int64_t mark_;
};

// Copies src to dst through a scratch file beside dst, which replaces dst only when the whole
// file was copied; a failed or cancelled copy leaves dst as it was. The cancel flag is read and
// the percentage already copied sent to the bar (PBM_SETPOS, when it changes) before each piece
// of 8192 bytes.
bool fCopy(const CString& src, const CString& dst, bool* cancel, CProgressCtrl* progress);
