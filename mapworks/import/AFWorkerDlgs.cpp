/*
 * Runs the import's long jobs behind progress windows: each Working override hands the dialog's
 * progress bar and stop flag to a work body and returns its result. The constructors keep the
 * pointers they are given, so settings, file, index and table must outlive the dialog.
 */
#include "import/AFWorkerDlgs.h"

#include "import/AFScan.h"
#include "import/AFTBLArray.h"
#include "zid/ZIDRewrite.h"

namespace {
constexpr int kBelowNormal = 2;
}  // namespace

AFWriteDlg::AFWriteDlg(AFConvertSettings* s, CWnd* parent) : AThreadPrcDlg(parent), settings(s) {
  priority = GetPriorityConst(kBelowNormal);
}

AFWorkLink AFWriteDlg::Link() {
  AFWorkLink link;
  link.progress = &progress;
  // The lambda captures this, so the link must not outlive the dialog. The ask handler is left
  // unset here.
  link.text = [this](const CString& s) { SetText(s); };
  link.stop = &stopFlag;
  return link;
}

int AFWriteDlg::Working() {
  AFWorkLink link = Link();
  return AFWriteWork(*settings, link).Run();
}

// Goes past the null checks and the counter reset of AFWriteWork::Run, so sources and file must
// already be set.
int AFWriteDlg::WorkingSplit() {
  AFWorkLink link = Link();
  return AFWriteWork(*settings, link).WorkingSplit();
}

AFScanningDlg::AFScanningDlg(AFITS* f, AUVXPosition* i, CWnd* parent) : AThreadPrcDlg(parent), fits(f), index(i) {
  priority = GetPriorityConst(kBelowNormal);
}

int AFScanningDlg::Working() {
  SetText("Reading and scanning FITS data");
  return AFScanFITS(*fits, *index, &progress, &stopFlag);
}

AFResortDlg::AFResortDlg(const CString& p, CWnd* parent) : AThreadPrcDlg(parent), path(p) {
  priority = GetPriorityConst(kBelowNormal);
}

int AFResortDlg::Working() { return ResortZIDFile(path, path, &text, &progress, &stopFlag); }

AFTimesWorkDlg::AFTimesWorkDlg(AFITS* f, AFTBLArray* t, CWnd* parent) : AThreadPrcDlg(parent), fits(f), table(t) {
  priority = GetPriorityConst(kBelowNormal);
}

int AFTimesWorkDlg::Working() {
  SetText("Create time table...");
  return AFBuildTimeTable(*fits, *table, &progress, &stopFlag);
}
