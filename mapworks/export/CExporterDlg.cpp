/*
 * Collects the output name, the history text and the SU and NX choice, then writes the UV-FITS
 * file from a nested progress dialog. OnOK reads the controls, tries the output folder, builds the
 * history lines and lends them with the ZID file to AUFWriteDlg. Its Working method calls the
 * writer and leaves outcome and result, which OnOK reads after DoModal to close the dialog or keep
 * it open.
 */
#include "export/CExporterDlg.h"

#include <ctime>

#include <platcore/files.h>
#include <platcore/uihooks.h>
#include <platgui/CPaintDC.h>
#include <platgui/resources.h>

#include "foundation/AFile.h"
#include "foundation/FileDialog.h"
#include "foundation/FilePath.h"
#include "zid/AUVXFile.h"

namespace {
constexpr int kBelowNormal = 2;

HICON exporterIcon() {
  HINSTANCE module = plat::res::FindResourceModule(RT_ICON, IDI_EXPORTER);
  return module ? LoadIcon(module, MAKEINTRESOURCE(IDI_EXPORTER)) : nullptr;
}

// The output can be made in its folder: a scratch file there is created and removed again.
bool canCreate(const CString& path) {
  AFile f;
  CString scratch;
  if (!OpenScratchFile(path, f, scratch)) return false;
  f.Close();
  plat::removeFile(scratch);
  return true;
}
}  // namespace

BEGIN_MESSAGE_MAP(CExporterDlg, CDialog)
ON_BN_CLICKED(CExporterDlg::IDC_BROWSE, OnBrowse)
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

CExporterDlg::CExporterDlg() : CDialog((UINT)IDD, nullptr) { icon = exporterIcon(); }

std::vector<CString> CExporterDlg::HistoryLines(const CString& text) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  char stamp[32] = "";
  // If the local time can't be had, stamp stays empty and the line ends after "Created ".
  if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%H:%M:%S, %d-%m-%Y", &local);
  std::vector<CString> out = {CString(" Qel CONVERTER. Created ") + stamp, CString(" ")};
  if (text.IsEmpty()) return out;
  // Whole lines: a line longer than a card holds continues on further cards.
  int start = 0;
  // Splits at each newline and drops one carriage return before it, so "a\r\nb" adds "a" and "b".
  // The rest after the last newline is taken too, so "a\n" adds "a" and an empty line.
  for (;;) {
    int end = text.Find('\n', start);
    CString line = end < 0 ? text.Mid(start) : text.Mid(start, end - start);
    if (!line.IsEmpty() && line[line.GetLength() - 1] == '\r') line = line.Left(line.GetLength() - 1);
    out.push_back(line);
    if (end < 0) break;
    start = end + 1;
  }
  return out;
}

void CExporterDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_HISTORY, historyEdit);
  DDX_Text(pDX, IDC_OUTPUT, outputPath);
  DDV_MaxChars(pDX, outputPath, kPathChars);
  DDX_Check(pDX, IDC_SAVE_SUNX, saveSUNX);
}

BOOL CExporterDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (icon) {
    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);
  }
  SetWindowText("ZID into FITS (" + inputPath + ")");
  return TRUE;
}

void CExporterDlg::OnBrowse() {
  // Reading the controls first lets the file dialog start from the name typed so far; a name over
  // kPathChars ends the browse here.
  if (!UpdateData(TRUE)) return;
  CString path = outputPath;
  // A save dialog: a new name is what it is for.
  if (fnFileDialog1(path, "FITS files (*.FTS, *.UVF)|*.fts; *.uvf", "Save file", false, "fts", OFN_HIDEREADONLY))
    SetDlgItemText(IDC_OUTPUT, path);
}

void CExporterDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (!zid || !canCreate(outputPath)) {
    AfxMessageBox("Can`t create file: " + outputPath);
    return;
  }
  CString text;
  historyEdit.GetWindowText(text);
  history = HistoryLines(text);
  lines = (int)history.size();

  AUFWriteDlg work(this);
  work.zid = zid;
  work.outputPath = outputPath;
  // The worker gets a bare pointer into the vector, so history must not change until DoModal has
  // returned; it is cleared only after that.
  work.history = history.data();
  work.lines = lines;
  work.saveSUNX = saveSUNX;
  work.DoModal();
  exportResult = work.outcome;
  history.clear();
  lines = 0;
  // The ZID file is closed only on success. After a failure it stays open, so OK can be pressed
  // again with another name.
  if (exportResult == 1) {
    zid->Close();
    EndDialog(IDOK);
  } else if (exportResult < 0) {
    // The failure is told; the user may try another name.
    AfxMessageBox(work.result.error);
  } else {
    EndDialog(IDCANCEL);
  }
}

void CExporterDlg::OnPaint() {
  if (!IsIconic() || !icon) {
    CDialog::OnPaint();
    return;
  }
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
  // The added 1 rounds an odd margin up: a width of 37 with an icon of 32 gives (5 + 1) / 2 = 3.
  DrawIcon(dc.m_hDC, (r.Width() - cx + 1) / 2, (r.Height() - cy + 1) / 2, icon);
}

HCURSOR CExporterDlg::OnQueryDragIcon() { return (HCURSOR)icon; }

AUFWriteDlg::AUFWriteDlg(CWnd* parent) : AThreadPrcDlg(parent) { priority = GetPriorityConst(kBelowNormal); }

int AUFWriteDlg::Working() {
  AFWorkLink link;
  link.progress = &progress;
  link.text = [this](const CString& s) { SetText(s); };
  link.stop = &stopFlag;
  outcome = AUFWriteUVFits(*zid, outputPath, history, lines, saveSUNX, link, &result);
  // Stopped and failed runs both return 0 here, so the caller tells them apart by outcome.
  return outcome == 1;
}
