/*
 * Each Working() builds a run from the dialog's fields, gives it a link to the dialog's text, bar
 * and stop flag, and returns the run's result.
 */
#include "pages/AMFillWorkDlg.h"

#include <chrono>

#include <platcore/uihooks.h>

#include "fill/AMErrorsRun.h"
#include "fill/AMNoiseRun.h"

AMWorkLink AMFillWorkDlg::Link() {
  AMWorkLink link;
  // The functions hold this, so the link must not outlive the dialog.
  link.text = [this](const CString& s) { SetText(s); };
  link.progress = [this](int p) { SetPos(p); };
  link.stopped = [this] { return stopFlag != 0; };
  link.message = [](const CString& s) { AfxMessageBox(s, MB_OK); };
  return link;
}

int AMP2WorkDlg::Working() {
  AMWorkLink link = Link();
  return AMModelRun(components, uvx, kind, mapPath, timeStep).Run(link);
}

int AMP3WorkDlg::Working() {
  if (!rows || !ti) return 0;
  AMWorkLink link = Link();
  AMErrorsRun run(*rows, AMErrInterval{ti->TS, ti->TE, ti->TD});
  return run.Run(inPath, outPath, link);
}

int AMP4WorkDlg::Working() {
  if (!rows) return 0;
  AMWorkLink link = Link();
  // A nonzero seed is used unchanged.
  unsigned s = seed ? seed : (unsigned)std::chrono::steady_clock::now().time_since_epoch().count();
  AMNoiseRun run(*rows, s);
  return run.Run(inPath, outPath, link);
}
