/*
 * Lets the user pick a ZID file and the name to work under, and copies the one to the other unless
 * both are the same file. AOpenDlg derives the output name from the source text, and its OnOK
 * makes the checks before it runs ACopyDlg. That dialog's Working calls CopyFileWithProgress,
 * which fills a scratch file and puts it in place of the destination at the end.
 */
#include "AOpenDlg.h"

#include <cstdlib>
#include <sys/stat.h>
#include <vector>

#include <platcore/files.h>
#include <platcore/uihooks.h>

#include "foundation/AFile.h"
#include "foundation/FileDialog.h"
#include "foundation/FilePath.h"
#include "zid/AUVXFile.h"

namespace {

constexpr int kPiece = 0x400000;
constexpr int kLongestPath = 4096;
constexpr const char* kFilter = "Qel file (*.ZID)|*.ZID";

void Say(ACopyDlg& dlg, const CString& text) {
  if (dlg.showMessages) AfxMessageBox(text, MB_OK);
}

}  // namespace

// Proposes the next numbered name in the same folder. For the name part, "obs" gives "obs_00.ZID",
// "obs_07" gives "obs_08.ZID", "obs_99" gives "obs_100.ZID" and "obs_a1" gives "obs_a1_00.ZID". A
// name with a star is returned unchanged.
CString DeriveOutputName(const CString& source) {
  CString name = getfName(source), folder = getfPath(source);
  if (name.Find('*') >= 0) return source;
  int bar = name.ReverseFind('_');
  if (bar < 0) return folder + name + "_00.ZID";
  CString tail = name.Mid(bar + 1);
  // A digit tail too long to count is part of the name.
  if (tail.GetLength() > 9) return folder + name + "_00.ZID";
  for (int k = 0; k < tail.GetLength(); ++k)
    if (tail[k] < '0' || tail[k] > '9') return folder + name + "_00.ZID";
  // At most nine digits get here, so even 999999999 + 1 fits an int. An empty tail counts as 0, so
  // "obs_" leads to "obs_01.ZID".
  int n = tail.IsEmpty() ? 0 : std::atoi(tail);
  CString number;
  number.Format("%.2d", n + 1);
  return folder + name.Left(bar) + "_" + number + ".ZID";
}

// Equal text is enough even if no such file exists. Otherwise device and inode decide, which also
// catches links and other spellings; an output that does not exist yet is a different file.
bool IsSameFile(const CString& a, const CString& b) {
  if (a == b) return true;
  struct stat sa, sb;
  if (stat(a, &sa) != 0 || stat(b, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// ---- AOpenDlg
BEGIN_MESSAGE_MAP(AOpenDlg, CDialog)
ON_EN_CHANGE(IDC_SOURCE_PATH, OnSourceChange)
ON_BN_CLICKED(IDC_SOURCE_BROWSE, OnBrowseSource)
ON_BN_CLICKED(IDC_OUTPUT_BROWSE, OnBrowseOutput)
ON_BN_CLICKED(IDC_AS_SOURCE, OnAsSource)
END_MESSAGE_MAP()

AOpenDlg::AOpenDlg(CWnd* parent) : CDialog((UINT)IDD, parent) {}

void AOpenDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_SOURCE_PATH, sourcePath);
  DDV_MaxChars(pDX, sourcePath, kLongestPath);
  DDX_Text(pDX, IDC_OUTPUT_PATH, outputPath);
  DDV_MaxChars(pDX, outputPath, kLongestPath);
}

BOOL AOpenDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The output field is filled from the source at opening too, replacing any output path set
  // before.
  OnSourceChange();
  return TRUE;
}

void AOpenDlg::OnSourceChange() {
  CString text;
  GetDlgItemText(IDC_SOURCE_PATH, text);
  SetDlgItemText(IDC_OUTPUT_PATH, DeriveOutputName(text));
}

void AOpenDlg::OnBrowseSource() {
  CString path;
  GetDlgItemText(IDC_SOURCE_PATH, path);
  if (fnFileDialog1(path, kFilter, "Source file", true, "zid", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY))
    SetDlgItemText(IDC_SOURCE_PATH, path);
}

void AOpenDlg::OnBrowseOutput() {
  CString path;
  GetDlgItemText(IDC_OUTPUT_PATH, path);
  if (fnFileDialog1(path, kFilter, "Source file", false, "zid", 0)) SetDlgItemText(IDC_OUTPUT_PATH, path);
}

// With both fields equal, OnOK takes its same-file branch and ends without a copy.
void AOpenDlg::OnAsSource() {
  CString text;
  GetDlgItemText(IDC_SOURCE_PATH, text);
  SetDlgItemText(IDC_OUTPUT_PATH, text);
  OnOK();
}

void AOpenDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The source is checked before anything is copied: a file that is not ZID is named as given and left alone.
  {
    AUVXFile zid;
    if (!zid.Open(sourcePath, 0)) {
      AfxMessageBox("Can`t open file: " + sourcePath, MB_OK);
      return;
    }
  }
  // One file under two names is edited as the source: a copy would empty it.
  if (IsSameFile(sourcePath, outputPath)) {
    outputPath = sourcePath;
    EndDialog(IDOK);
    return;
  }
  if (IsFileExists(outputPath) && AfxMessageBox("Replace " + outputPath + "?", MB_YESNO) != IDYES) return;
  ACopyDlg copy(this);
  copy.source = sourcePath;
  copy.destination = outputPath;
  // After a failed or cancelled copy this dialog stays open with its paths.
  if (copy.DoModal() == IDOK) EndDialog(IDOK);
}

// ---- ACopyDlg
ACopyDlg::ACopyDlg(CWnd* parent) : AThreadDialog((UINT)IDD, parent) {}

void ACopyDlg::DoDataExchange(CDataExchange* pDX) {
  AThreadDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PROGRESS, progress);
}

BOOL ACopyDlg::OnInitDialog() {
  AThreadDialog::OnInitDialog();
  SetDlgItemText(IDC_COPY_SOURCE, source);
  SetDlgItemText(IDC_COPY_DEST, destination);
  progress.SetRange(0, 100);
  return TRUE;
}

int ACopyDlg::Working() { return CopyFileWithProgress(*this); }

void ACopyDlg::OnCancel() {
  // Set before the base class acts, so the copy loop can see it at its next check.
  cancelled = 1;
  AThreadDialog::OnCancel();
}

int CopyFileWithProgress(ACopyDlg& dlg) {
  AFile in;
  if (!in.Open(dlg.source, 0x8000)) {
    Say(dlg, "Can`t open file: " + dlg.source);
    return 0;
  }
  // A failed create, write, close or move is told once, with the system's reason.
  const AWriteWatch writes;
  // The error is fetched when the message is made, so the one helper serves each of the failing
  // steps below.
  auto failed = [&] { Say(dlg, WriteFailureText(dlg.destination, writes.Error())); };
  AFile out;
  CString scratch;
  if (!OpenScratchFile(dlg.destination, out, scratch)) {
    failed();
    return 0;
  }
  dlg.SetDlgItemText(IDC_COPY_SOURCE, dlg.source);
  dlg.SetDlgItemText(IDC_COPY_DEST, dlg.destination);
  const int64_t size = in.GetFileSize();
  // Holds at least one byte even for an empty file and at most one piece, so memory use does not
  // grow with the file.
  std::vector<char> buf((size_t)std::min<int64_t>(kPiece, std::max<int64_t>(size, 1)));
  int64_t copied = 0;
  // A negative size is a failure; a size of 0 skips the loop and yields an empty copy.
  int ok = size >= 0;
  int shown = -1;
  while (ok && copied < size) {
    // Checked between pieces, so a stop waits for at most one read and write of 4 MiB.
    if (dlg.stopFlag || dlg.cancelled) {
      ok = 0;
      break;
    }
    // The last piece may be shorter: 10 MiB goes as 4, 4 and 2 MiB, and the bar shows 40, 80 and
    // 100.
    int n = (int)std::min<int64_t>(kPiece, size - copied);
    if (!in.ReadL(buf.data(), n)) {
      Say(dlg, "Can`t read file: " + dlg.source);
      ok = 0;
    } else if (!out.Write(buf.data(), n)) {
      failed();
      ok = 0;
    } else {
      copied += n;
      int pos = (int)((double)copied * 100.0 / (double)size);
      if (pos != shown) dlg.progress.SetPos(shown = pos);
    }
  }
  in.Close();
  // The scratch file is closed in every case, but a close failure is told only if nothing went
  // wrong before.
  if (!out.Close() && ok) {
    failed();
    ok = 0;
  }
  // The move comes last, after the close, so until then an existing destination keeps its old
  // content. After a stop or a failure only the scratch file is removed.
  if (ok && plat::renameFile(scratch, dlg.destination) != 0) {
    failed();
    ok = 0;
  }
  if (!ok) plat::removeFile(scratch);
  return ok;
}
