/*
 * Recomputes the u, v, w of the records in place and shows the progress in a modal dialog. The
 * dialog starts the run from a timer, Worker calls AUVXCalculateUVW on another thread, and the
 * result is left in the dialog for the caller. The two threads share the cancel flag, which the
 * dialog sets and the record loop polls. Records already rewritten stay so after a stop or an
 * error.
 */
#include "viewer/AUVXCalcUVWDlg.h"

#include <cstring>
#include <memory>

#include <platcore/uihooks.h>

#include "foundation/Convert.h"
#include "foundation/RunWorkerThread.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTable.h"
#include "zid/CalculateUVW.h"

int AUVXArrayFrame(const char* telescope) {
  // Compares just the leading characters, case included: "VLA-A" matches, "VLBA" does not.
  for (const char* a : {"VLA", "GMRT", "ATCA"})
    if (std::strncmp(telescope, a, std::strlen(a)) == 0) return 1;
  return 0;
}

AUVXCalcUVWResult AUVXCalculateUVW(AUVXFile& file, const std::atomic<uint8_t>& cancel,
                                   const std::function<void(const CString&)>& status,
                                   const std::function<void(int)>& percent) {
  AUVXCalcUVWResult r;
  AUVXHeader header;
  if (!header.load(file)) {
    r.error = "Error read header";
    return r;
  }
  std::unique_ptr<AUVXTable> an(file.GetTable("AN")), su(file.GetTable("SU"));
  AUVXAntenns antennas;
  AUVXSources sources;
  // A table without rows serves no record either.
  if (!an || !antennas.Init(*an) || antennas.count() == 0) {
    r.error = "Can`t read AN-table.";
    return r;
  }
  if (!su || !sources.Init(*su) || sources.count() == 0) {
    r.error = "Can`t read SU-table.";
    return r;
  }
  // One byte longer than the header field, so the text ends in a zero even when the field is
  // filled to its last character.
  char telescope[sizeof header.info.telescop + 1] = {0};
  std::memcpy(telescope, header.info.telescop, sizeof header.info.telescop);
  int frame = AUVXArrayFrame(telescope);
  if (status) status("Calculate U,V,W.  Please wait...");

  int last = -1;
  const int count = file.count();
  for (int i = 0; i < count && !cancel.load(); ++i) {
    AUVXGroup g;
    if (!file.SeekUVGroup(i) || !g.load(file)) {
      r.error = "Error read record " + toStr(i + 1, "%d");
      break;
    }
    // A record of one antenna with itself skips the calculation; it is still written back and
    // counted.
    if (g.ant1 != g.ant2) {
      int s = sources.IndexForID(g.source);
      int a1 = antennas.IndexForID(g.ant1), a2 = antennas.IndexForID(g.ant2);
      double time = g.time;
      // The calculation gets an absolute date: a time of 43200 seconds adds half a day to obsDate.
      // The record's own time is put back before it is stored.
      g.time = header.info.obsDate + time / 86400.0;
      // A record whose antenna or source the tables lack keeps its u, v, w.
      if (s < 0 || a1 < 0 || a2 < 0 || !CalculateUVW(g, antennas, a1, a2, sources(s), frame)) ++r.kept;
      g.time = time;
    }
    // Seeks again so that the store replaces the record just read.
    if (!file.SeekUVGroup(i) || !g.store(file)) {
      r.error = "Error write record " + toStr(i + 1, "%d");
      break;
    }
    ++r.records;
    // Rounded to the nearest percent: the first of 8 records gives 12.5 + 0.5, so 13. Starting
    // last at -1 lets the first value through even when it is 0.
    int p = (int)((i + 1) * 100.0 / count + 0.5);
    if (p != last && percent) percent(p);
    last = p;
    header.mnmx.u().check(g.U);
    header.mnmx.v().check(g.V);
    header.mnmx.w().check(g.W);
  }
  // Written after a stop or a record error too, because the records before it have already
  // changed; an earlier error text is kept.
  if (!file.Write(header) && r.error.IsEmpty()) r.error = "Error write header";
  r.done = 1;
  return r;
}

BEGIN_MESSAGE_MAP(AUVXCalcUVWDlg, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

AUVXCalcUVWDlg::AUVXCalcUVWDlg(CWnd* parent) : CDialog((UINT)IDD, parent) {}

void AUVXCalcUVWDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PROGRESS, progress);
}

BOOL AUVXCalcUVWDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  progress.SetRange(0, 100);
  SetTimer(1, 500);
  return TRUE;
}

// Leaves the dialog open: the loop sees the flag before its next record, and OnTimer closes the
// dialog.
void AUVXCalcUVWDlg::OnCancel() { cancel = 1; }

void AUVXCalcUVWDlg::OnTimer(UINT_PTR id) {
  if (id != 1) return;
  // The timer serves as a single start signal, so a second tick must not start another run.
  KillTimer(1);
  cancel = 0;
  if (RunWorkerThread(&AUVXCalcUVWDlg::Worker, this, true) < 0) AfxMessageBox("Can`t start the calculation");
  EndDialog(IDCANCEL);
}

unsigned AUVXCalcUVWDlg::Worker(void* p) {
  auto* dlg = static_cast<AUVXCalcUVWDlg*>(p);
  if (!dlg->file) return 0;
  HWND self = dlg->m_hWnd, bar = dlg->progress.m_hWnd, text = ::GetDlgItem(self, IDC_TEXT);
  dlg->result = AUVXCalculateUVW(
      *dlg->file, dlg->cancel, [text](const CString& s) { ::SetWindowText(text, s); },
      [self, bar](int p) {
        ::SendMessage(bar, PBM_SETPOS, (WPARAM)p, 0);
        CString caption;
        caption.Format("Calc UVW %d%%", p);
        ::SetWindowText(self, caption);
      });
  const AUVXCalcUVWResult& r = dlg->result;
  if (!r.error.IsEmpty()) AfxMessageBox(r.error);
  if (r.kept > 0)
    AfxMessageBox(toStr(r.kept, "%d") +
                  " record(s) kept their (u, v, w): the antenna or the source is missing from the tables");
  return (unsigned)r.done;
}
