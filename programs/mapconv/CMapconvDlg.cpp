/*
 * Takes one input file from choice to converted output. Choosing a file fills the parts list,
 * shows the first part's header and lets mapconv::DetectMode pick the mode that Convert later
 * runs. The conversion runs on a worker thread that reports back through the MapconvReport
 * methods, whose control updates are messages handled by the dialog's thread. Meanwhile busy_
 * holds off opening, closing and a second start, cancel_ asks the worker to stop, and
 * waitForWorker joins the thread before the dialog goes away.
 */
#include "CMapconvDlg.h"

#include <platcore/CWinThread.h>
#include <platcore/CWinApp.h>
#include <platgui/CFileDialog.h>
#include <platgui/CMenu.h>
#include <platgui/commctrl.h>

#include "res/resource.h"

int CMapconvDlg::lastSelection_ = 0;

namespace {

const char kNoMode[] = "NO CONVERTER MODE: IT IS NOT KNOW FITS FILE TYPE";
// Posted by the worker as its last act: the dialog joins the thread.
constexpr UINT kWorkerEnded = WM_APP + 1;

}  // namespace

BEGIN_MESSAGE_MAP(CMapconvDlg, CDialog)
  ON_COMMAND(ID_FILE_OPEN_INPUT, OnOpenInput)
  ON_COMMAND(ID_FILE_CLOSE_INPUT, OnCloseInput)
  ON_LBN_SELCHANGE(IDC_PARTS, OnSelectPart)
  ON_BN_CLICKED(IDC_CONVERT, OnConvert)
  ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
  ON_MESSAGE(kWorkerEnded, OnWorkerEnded)
END_MESSAGE_MAP()

CMapconvDlg::CMapconvDlg(CWnd* parent) : CDialog(IDD_MAPCONV_DIALOG, parent) {
  icon_ = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
}

CMapconvDlg::~CMapconvDlg() {
  // Set before the join, so that the wait lasts until the worker next checks Cancelled() and not
  // for the whole conversion.
  cancel_ = true;
  waitForWorker();
}

BOOL CMapconvDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  parts_.Attach(GetDlgItem(IDC_PARTS)->m_hWnd);
  SetIcon(icon_, TRUE);
  SetIcon(icon_, FALSE);
  CMenu menu;
  if (menu.LoadMenu(IDR_MAPCONV_MENU)) {
    SetMenu(&menu);
    // The window keeps using the menu handle; without the detach, the local CMenu would destroy it
    // on leaving this block.
    menu.Detach();
  }
  // The size is in tenths of a point, so 100 is 10 pt. The font is a member because the control
  // uses its handle without owning it.
  font_.CreatePointFont(100, "Lucida Console");
  GetDlgItem(IDC_HEADER)->SetFont(&font_);
  GetDlgItem(IDC_CONVERT)->EnableWindow(FALSE);
  ::SendDlgItemMessage(m_hWnd, IDC_PROGRESS, PBM_SETPOS, 0, 0);
  GetDlgItem(IDC_PROGRESS)->ShowWindow(SW_HIDE);
  SetDlgItemText(IDC_MODE_LABEL, "");
  // Cancelling this first file choice closes the dialog, and the application with it.
  if (!OpenInput()) EndDialog(IDCANCEL);
  return TRUE;
}

bool CMapconvDlg::OpenInput() {
  if (busy_) return false;
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                  "FITS files(*.FTS;*.FITS;*.UVF;*.UVFITS;*.EXM)|*.fts;*.fits;*.uvf;*.uvfits;*.exm|All files(*.*)|*.*||",
                  this);
  dlg.m_ofn.lpstrTitle = "Open input FITS/EXM file";
  if (dlg.DoModal() != IDOK) return false;
  // Runs after the choice is confirmed, so a cancelled dialog leaves the earlier input as it was.
  CloseInput();
  input_ = dlg.GetPathName().GetString();
  parts_.ResetContent();
  if (mapconv::IsExmPath(input_)) {
    mode_ = mapconv::kExmToFits;
    parts_.AddString("EXM File");
  } else {
    mode_ = mapconv::kFitsUnknown;
    std::vector<std::string> names;
    int status = mapconv::ListFitsUnits(input_, names);
    for (const std::string& n : names) parts_.AddString(n.c_str());
    ReportFitsStatus(status);
  }
  SetWindowText(input_.c_str());
  parts_.SetCurSel(0);
  // SetCurSel sends no LBN_SELCHANGE, so the handler is called directly. DetectMode comes after it
  // because ShowHeader rewrites IDC_MESSAGE with the log and would wipe out a message from the
  // detection.
  OnSelectPart();
  DetectMode();
  return true;
}

void CMapconvDlg::CloseInput() {
  if (busy_) return;
  input_.clear();
  header_.clear();
  SetDlgItemText(IDC_HEADER, "");
  SetDlgItemText(IDC_MODE_LABEL, "");
  SetDlgItemText(IDC_MESSAGE, "");
  ClearLog();
  GetDlgItem(IDC_CONVERT)->EnableWindow(FALSE);
  ::SendDlgItemMessage(m_hWnd, IDC_PROGRESS, PBM_SETPOS, 0, 0);
  GetDlgItem(IDC_PROGRESS)->ShowWindow(SW_HIDE);
  SetWindowText("FITS CONVERTER");
  parts_.ResetContent();
  mode_ = mapconv::kNoInput;
}

void CMapconvDlg::OnOpenInput() { OpenInput(); }
void CMapconvDlg::OnCloseInput() { CloseInput(); }

void CMapconvDlg::OnSelectPart() {
  if (busy_) {
    // The list box has already moved its selection when the notification arrives, so the previous
    // one is put back.
    parts_.SetCurSel(lastSelection_);
    return;
  }
  int sel = parts_.GetCurSel();
  lastSelection_ = sel;
  if (sel >= 0) ShowHeader(sel);
}

void CMapconvDlg::ShowHeader(int index) {
  header_.clear();
  if (mode_ == mapconv::kExmToFits) {
    std::string message;
    if (!mapconv::ExmHeaderText(input_, header_, message)) {
      SetDlgItemText(IDC_MESSAGE, message.c_str());
      // Leaves before showLog, which would replace the message in the same control.
      return;
    }
  } else if (mode_ != mapconv::kNoInput) {
    ReportFitsStatus(mapconv::FitsHeaderText(input_, index, header_));
  }
  showLog(logText());
  SetDlgItemText(IDC_HEADER, header_.c_str());
}

void CMapconvDlg::setConvertMode(bool on) {
  GetDlgItem(IDC_CONVERT)->EnableWindow(on);
  GetDlgItem(IDC_PROGRESS)->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

void CMapconvDlg::DetectMode() {
  SetDlgItemText(IDC_MODE_LABEL, kNoMode);
  mapconv::ModeChoice c = mapconv::DetectMode(input_, mode_);
  if (!c.message.empty()) {
    SetDlgItemText(IDC_MESSAGE, c.message.c_str());
    // The kNoMode label stays, mode_ is unchanged and Convert remains disabled, as CloseInput left
    // it.
    return;
  }
  mode_ = c.mode;
  SetDlgItemText(IDC_MODE_LABEL, c.label.c_str());
  if (!c.convert) return;
  setConvertMode(true);
  SetDlgItemText(IDC_OUTPUT, c.output.c_str());
}

void CMapconvDlg::OnBrowse() {
  std::string path = outputPath();
  size_t dot = path.find_last_of('.');
  // The text after the last dot, for example "uvf" from "m82.uvf"; it serves as the default
  // extension and picks the filter.
  std::string ext = dot == std::string::npos ? path : path.substr(dot + 1);
  const char* filter = nullptr;
  if (ext == "fts") filter = "FITS files(*.FTS)|*.fts;|All files(*.*)|*.*||";
  if (ext == "uvf") filter = "UVF files(*.UVF)|*.uvf|All files(*.*)|*.*||";
  if (ext == "exm") filter = "EXM files(*.EXM)|*.exm|All files(*.*)|*.*||";
  CFileDialog dlg(FALSE, ext.c_str(), path.c_str(), OFN_CREATEPROMPT, filter, this);
  dlg.m_ofn.lpstrTitle = "Output file";
  if (dlg.DoModal() == IDOK) SetDlgItemText(IDC_OUTPUT, dlg.GetPathName());
}

std::string CMapconvDlg::outputPath() const {
  CString text;
  GetDlgItemText(IDC_OUTPUT, text);
  return text.GetString();
}

void CMapconvDlg::OnConvert() {
  if (busy_) return;
  waitForWorker();  // the last conversion's thread, when its end message is still on its way
  UpdateData(TRUE);
  // Read here on the dialog's thread, so later edits of the field do not affect the running
  // conversion.
  output_ = outputPath();
  // Cleared after the join, so that the previous worker cannot miss its cancel request and the new
  // one does not start out cancelled.
  cancel_ = false;
  busy_ = true;  // set before the thread runs, so that nothing opens or closes meanwhile
  // Started suspended because m_bAutoDelete must be FALSE before the thread can finish; otherwise
  // the CWinThread could delete itself and leave worker_ dangling.
  worker_ = AfxBeginThread(&CMapconvDlg::conversionWorker, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  if (!worker_) {
    busy_ = false;
    return;
  }
  worker_->m_bAutoDelete = FALSE;
  worker_->ResumeThread();
}

UINT CMapconvDlg::conversionWorker(LPVOID dialog) {
  auto* dlg = static_cast<CMapconvDlg*>(dialog);
  dlg->GetDlgItem(IDC_CONVERT)->EnableWindow(FALSE);
  dlg->busy_ = true;
  dlg->SetDlgItemText(IDCANCEL, "Cansel");
  dlg->RunConversion();
  dlg->GetDlgItem(IDC_CONVERT)->EnableWindow(TRUE);
  dlg->SetDlgItemText(IDCANCEL, "Done");
  // Cleared before the post, since OnWorkerEnded joins the thread only when busy_ is false.
  dlg->busy_ = false;
  ::PostMessage(dlg->m_hWnd, kWorkerEnded, 0, 0);  // also wakes a loop that waits for the end
  return 0;
}

LRESULT CMapconvDlg::OnWorkerEnded(WPARAM, LPARAM) {
  // If Convert was pressed again before this message arrived, OnConvert has already joined the old
  // thread and worker_ is the new one. Joining that here would block the dialog until the new
  // conversion ended.
  if (!busy_) waitForWorker();
  return 0;
}

void CMapconvDlg::RunConversion() {
  switch (mode_) {
    case mapconv::kExmToFits: ConvertExmToFits(); break;
    case mapconv::kFitsToExm: ConvertFitsToExm(); break;
    case mapconv::kAipsTableToAips:
    case mapconv::kIdiToAips: ConvertToAipsUv(); break;
    default: break;
  }
}

void CMapconvDlg::ConvertExmToFits() { mapconv::ConvertExmToFits(input_, output_, *this); }
void CMapconvDlg::ConvertFitsToExm() { mapconv::ConvertFitsToExm(input_, output_, *this); }
void CMapconvDlg::ConvertToAipsUv() { mapconv::ConvertToAipsUv(input_, output_, mode_, *this); }

void CMapconvDlg::ShowMessage(const std::string& text) { SetDlgItemText(IDC_MESSAGE, text.c_str()); }

void CMapconvDlg::AppendLog(const std::string& text) {
  std::string all;
  {
    // The lock covers the append and the copy but not showLog. That call waits for the dialog's
    // thread, which may itself be waiting for logLock_ in logText, so holding the lock across it
    // could deadlock.
    std::lock_guard<std::mutex> g(logLock_);
    log_ += text;
    all = log_;
  }
  showLog(all);
}

void CMapconvDlg::showLog(const std::string& all) {
  SetDlgItemText(IDC_MESSAGE, all.c_str());
  // The newest line in view.
  ::SendDlgItemMessage(m_hWnd, IDC_MESSAGE, EM_SETSEL, (WPARAM)all.size(), (LPARAM)all.size());
  ::SendDlgItemMessage(m_hWnd, IDC_MESSAGE, EM_SCROLLCARET, 0, 0);
}

void CMapconvDlg::ClearLog() {
  std::lock_guard<std::mutex> g(logLock_);
  log_.clear();
}

void CMapconvDlg::SetProgress(int percent) { ::SendDlgItemMessage(m_hWnd, IDC_PROGRESS, PBM_SETPOS, (WPARAM)percent, 0); }

void CMapconvDlg::waitForWorker() {
  // Null when no thread was started or the last one is already joined, so repeated calls do
  // nothing.
  if (!worker_) return;
  ::WaitForSingleObject(worker_->m_hThread, INFINITE);  // serves what the worker sends meanwhile
  // With m_bAutoDelete FALSE, the thread object is the dialog's to delete.
  delete worker_;
  worker_ = nullptr;
}

void CMapconvDlg::OnCancel() {
  // A running conversion is stopped at its next row and leaves no output behind.
  cancel_ = true;
  // The worker uses the dialog's controls up to its end, so it is joined before the dialog closes.
  waitForWorker();
  CDialog::OnCancel();
}
