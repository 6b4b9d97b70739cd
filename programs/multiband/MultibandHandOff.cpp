/*
 * Passes the selected setups to the imager through a numbered file and a posted message carrying
 * the number. The file is complete before the imager is looked for, so the number never points to
 * a half-written text.
 */
#include "MultibandHandOff.h"

#include <sstream>

#include <foundation/AFile.h>
#include <foundation/FilePath.h>
#include <platcore/files.h>
#include <platcore/msgqueue.h>
#include <platcore/threads.h>
#include <platcore/uihooks.h>
#include <platcore/window.h>
#include <unistd.h>

namespace {
const char kImagerClass[] = "QelImageFrameWnd";
}

CString MfsHandOffText(const AObjArray<CString>& paths, const AObjArray<ABitArray>& selections, double uMax,
                       double vMax) {
  // v comes before u, the reverse of the parameters. With vMax 120, uMax 150 and setups 0 and 2
  // marked, the lines hold 120 and 150, then 0 and the path, then 2 and the path.
  std::ostringstream out;
  out << vMax << '\t' << uMax << "\r\n";
  for (int i = 0; i < paths.count() && i < selections.count(); ++i)
    for (int k = 0; k < selections(i).count(); ++k)
      if (selections(i)(k)) out << k << '\t' << (const char*)paths(i) << "\r\n";
  return CString(out.str().c_str());
}

// With numbers 0 and 1 taken the result is 2. On -1 name is left as it was.
int WriteMfsHandOff(const CString& folder, const CString& text, CString& name) {
  AFile f;
  CString scratch;
  if (!OpenScratchFile(folder + "mfs_qel.dat", f, scratch)) return -1;
  const int ok = f.Write((const char*)text, text.GetLength());
  f.Close();
  if (ok)
    for (int n = 0; n <= 9; ++n) {
      CString target;
      target.Format("%smfs_qel%d.dat", (const char*)folder, n);
      // A link, not a rename: a name taken meanwhile by another writer is never overwritten.
      if (plat::fileExists(target) || ::link(scratch, target) != 0) continue;
      // Removes only the scratch name; the data stays under the target.
      plat::removeFile(scratch);
      name = target;
      return n;
    }
  plat::removeFile(scratch);
  return -1;
}

MfsHandOffResult TransmitToImager(const CString& folder, const AObjArray<CString>& paths,
                                  const AObjArray<ABitArray>& selections, double uMax, double vMax, int waitMs,
                                  const std::function<void()>& pump) {
  MfsHandOffResult r;
  r.number = WriteMfsHandOff(folder, MfsHandOffText(paths, selections, uMax, vMax), r.name);
  if (r.number < 0) return r;
  HWND imager = ::FindWindow(kImagerClass, nullptr);
  if (!imager) {
    r.started = plat::StartProgram(plat::ResolveProgram(getExePath() + "skymap"), {}) ? 1 : 0;
    // Looks every 100 ms, so 10000 allows up to 100 turns; time spent in pump is not counted.
    for (int waited = 0; r.started && !imager && waited < waitMs; waited += 100) {
      if (pump) pump();
      ::Sleep(100);
      imager = ::FindWindow(kImagerClass, nullptr);
    }
  }
  // Posting does not wait for the imager to handle the message. When it is not posted, the file
  // stays in the folder.
  if (imager) r.posted = ::PostMessage(imager, WM_MFS_HANDOFF, 0, r.number) ? 1 : 0;
  return r;
}
