/*
 * Opens a task's input and output as a pair, ends them as a pair, and turns write failures into
 * one message. The reason travels in errno, which later calls may overwrite, so it is cleared
 * before an open or close and copied first thing after a failure. EIO stands in when a failed
 * write or close left no reason.
 */
#include "tasks/TaskFiles.h"

#include <cerrno>
#include <cstring>

#include <platcore/files.h>
#include <platcore/uihooks.h>
#include <zid/AUVXFile.h>
#include <zid/ZIDTransform.h>

int OpenTaskFiles(const CString& inPath, const CString& outPath, AUVXFile& in, AUVXFile& out, const CString& shown) {
  CString text;
  if (!in.Open(inPath, 0)) {
    text = "Can`t open " + inPath + ": " + in.ErrorText();
  } else {
    errno = 0;
    if (out.Open(outPath, 1)) return 1;
    text = WriteFailure(shown.IsEmpty() ? outPath : shown, errno);
  }
  // Either failure undoes both files, so the caller can return at once.
  out.Abandon();
  in.Close();
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  return 0;
}

CString WriteFailure(const CString& path, int err) {
  return "Can`t write " + path + ": " + (err ? std::strerror(err) : "the file could not be created");
}

namespace {

// out failed by a write, not by a stop, a refusal or a read of the input.
bool FailedByWrite(const AUVXFile& out) {
  if (!out.Failed()) return false;
  const CString& why = out.ErrorText();
  // These texts are compared exactly; if the wording set elsewhere changes, a stop would be
  // reported as a write failure.
  return why != "cancelled" && why != "the transform refused to start" &&
         why != "the input records could not be read whole";
}

}  // namespace

int KeepWriteReason(int ok, const AUVXFile& out, int& err) {
  const int reason = errno;
  // A reason already in err is kept, so the first failure wins.
  if (!ok && FailedByWrite(out) && !err) err = reason ? reason : EIO;
  return ok;
}

int TellWriteFailure(const AUVXFile& out, const CString& shown) {
  const int reason = errno;
  if (FailedByWrite(out)) AfxMessageBox(WriteFailure(shown, reason ? reason : EIO), MB_OK | MB_ICONEXCLAMATION);
  return 0;
}

int CloseTaskOutput(AUVXFile& out, const CString& shown) {
  errno = 0;
  if (out.Close()) return 1;
  AfxMessageBox(WriteFailure(shown, errno ? errno : EIO), MB_OK | MB_ICONEXCLAMATION);
  return 0;
}

int EndTaskFiles(int ok, AUVXFile& in, AUVXFile& out, const CString& shown, int err) {
  in.Close();
  if (ok) {
    errno = 0;
    if (out.Close()) return 1;
    // A reason from the close replaces the one the run passed in.
    if (errno) err = errno;
  } else {
    // Asked before Abandon, so the answer cannot depend on the state Abandon leaves. A stop or
    // refusal then returns without a message.
    const bool failed = FailedByWrite(out);
    out.Abandon();
    if (!failed) return 0;
  }
  AfxMessageBox(WriteFailure(shown, err ? err : EIO), MB_OK | MB_ICONEXCLAMATION);
  return 0;
}

int TaskScratchFile(const CString& outPath, CString& path) { return zid::CreateScratch(outPath, 0, path); }

int ReplaceByScratch(const CString& scratch, const CString& target) {
  return plat::renameFile(scratch, target) == 0 ? 1 : 0;
}
