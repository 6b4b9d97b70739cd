/*
 * Runs the main window of chanslice, its IF table and the About box. Opening the dialog reads the
 * input's size and fills m_items, which the table then edits in place through a pointer. Execute
 * checks the values, starts the cut on a worker thread and keeps serving messages until it ends.
 * Cancel during a run only raises m_stop, which the engine reads between records and tables.
 */
#include "ChansliceDlg.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <colour/HLS.h>
#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <platcore/msgqueue.h>
#include <platcore/uihooks.h>
#include <platgui/CDC.h>
#include <platgui/CMenu.h>
#include <platgui/gdi.h>
#include <platgui/winapi.h>
#include <viewer/ViewerEntries.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>

#include "res/resource.h"

// The table keeps the pointer and copies nothing, so the array must outlive it, and edits are seen
// at once by the dialog. A null array gives a table without rows.
void ChansliceTbl::SetParameters(AArray<ChansliceItem>* items) {
  m_items = items;
  // The columns are the IF label, the use mark and the start channel; the last alone carries the
  // edit flag.
  ATableColumn cols[3] = {{35, cfQuarterUnits}, {24, cfQuarterUnits}, {60, cfQuarterUnits | cfEdit}};
  setColumnPar(cols, 3);
  setRows(items ? items->count() : 0);
  setOptions(7);
  selection = ASelectRect{1, 1, 1, 1};
  if (m_hWnd) ReConstruct(selection);
}

// Row 0 is the header, so item row - 1 belongs to a row. A row out of range or a missing array
// counts as not used, which lets the callers index the array once this returns non-zero.
int ChansliceTbl::IsUsed(int row) const {
  return m_items && row >= 1 && row <= m_items->count() ? (*m_items)(row - 1).use : 0;
}

CString ChansliceTbl::hdrCellAsStr(int row, int col, void*) {
  CString s;
  if (row == 0 && col == 1) s = "Use";
  else if (row == 0 && col == 2) s = "Start ch. for cut";
  else if (col == 0 && row >= 1) s.Format("IF#%d ", row);
  return s;
}

CString ChansliceTbl::cellAsStr(int row, int col, void*) {
  CString s;
  if (col == 2 && m_items && row >= 1 && row <= m_items->count()) s.Format("%d", (*m_items)(row - 1).start);
  return s;
}

CString ChansliceTbl::strCell(int row, int col) { return cellAsStr(row, col, nullptr); }

// Text that is no number becomes 0; it is stored as it is and refused by ChansliceCheck at
// Execute, since a start must be at least 1.
int ChansliceTbl::setCellStr(int row, int col, const CString& text) {
  if (col != 2 || !IsUsed(row)) return 0;
  (*m_items)(row - 1).start = std::atoi(text.GetString());
  return 1;
}

int ChansliceTbl::isEnableAutoEdit(int row, int col) { return col == 2 && IsUsed(row); }

// A change in the mark column flips the IF's use. The whole table is redrawn because the start
// channel in the same row changes colour too.
void ChansliceTbl::changeCell(int row, int col) {
  if (col != 1 || !m_items || row < 1 || row > m_items->count()) return;
  ChansliceItem& it = (*m_items)(row - 1);
  it.use = it.use ? 0 : 1;
  if (m_hWnd) Invalidate(FALSE);
}

void ChansliceTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  CRect t = rect;
  dc.DrawText(hdrCellAsStr(row, col, nullptr), &t,
              (row == 0 ? DT_CENTER : DT_RIGHT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void ChansliceTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  if (row < 1 || !m_items || row > m_items->count()) return;
  const int used = IsUsed(row);
  // The start channel of an unused IF stays visible in grey and keeps its value for when the IF is
  // marked again.
  dc.SetTextColor(used ? GetSysColor(COLOR_WINDOWTEXT) : RGB(192, 192, 192));
  if (col == 1) {
    // The offset centres a mark 16 wide: a cell 40 wide gives (40 - 16) / 2 = 12.
    DrawMarkImage(dc, rect, used ? imMarked : imUnmarked, (rect.Width() - 16) / 2, 0);
    return;
  }
  CRect t = rect;
  dc.DrawText(cellAsStr(row, col, nullptr), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SendDlgItemMessage(IDC_ABOUT_ICON, STM_SETICON, (WPARAM)::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME)), 0);
  return TRUE;
}

BEGIN_MESSAGE_MAP(CChansliceDlg, CDialog)
  ON_WM_SYSCOMMAND()
  ON_BN_CLICKED(IDC_INFO, OnInfo)
  ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CChansliceDlg::CChansliceDlg(const CString& input, CWnd* parent)
    : CDialog(IDD_CHANSLICE_DIALOG, parent), m_input(input) {}

// OnInitDialog colours these controls right after its base call, so they must be bound to their
// windows by then.
void CChansliceDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_INPUT, m_inputText);
  DDX_Control(pDX, IDC_MAX_CHANNELS, m_maxText);
  DDX_Control(pDX, IDC_PROGRESS, m_progress);
}

BOOL CChansliceDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CMenu* sys = GetSystemMenu(FALSE)) {
    CString about;
    if (plat::LoadResourceString(IDS_ABOUTBOX, about) && !about.IsEmpty()) {
      sys->AppendMenu(MF_SEPARATOR);
      sys->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
    }
  }
  m_hIcon = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  m_inputText.SetBkColor(HLS_TRANSFORM(face, 50, 0));
  m_maxText.SetBkColor(HLS_TRANSFORM(face, 50, 0));
  m_progress.Set_G_G_StyleBar(HLS_TRANSFORM(face, -20, 0));
  m_progress.SetRange(0, 100);
  SetDlgItemText(IDC_INPUT, m_input);

  AUVXFile in;
  // The dialog stays open when the input cannot be read, but without an IF table or proposed
  // values.
  if (!in.Open(m_input.GetString(), 0)) {
    AfxMessageBox("Can`t open input file: " + m_input, MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
  }
  m_output = getfPath(m_input) + getfName(m_input) + "_bc.zid";
  SetDlgItemText(IDC_OUTPUT, m_output);
  AUVXFqTbl fq(in);
  // The frequency table's channel count comes first; the file header's is used when that is not
  // positive.
  m_channels = fq.GetChannels() > 0 ? fq.GetChannels() : in.channels();
  CString s;
  s.Format("%d", m_channels);
  SetDlgItemText(IDC_MAX_CHANNELS, s);
  // Half the band is proposed, 32 of 64 channels; a single channel gives 0, which the check
  // refuses.
  s.Format("%d", m_channels / 2);
  SetDlgItemText(IDC_BAND_SIZE, s);
  // At least one IF is listed, even when neither the table nor the header reports any.
  const int IFs = fq.GetIFs() > 0 ? fq.GetIFs() : (in.IFs() > 0 ? in.IFs() : 1);
  m_items.Free();
  for (int i = 0; i < IFs; ++i) m_items.Add(ChansliceItem{});
  // The table gets its rows and columns before it is put in place of the dialog's control.
  m_table.SetParameters(&m_items);
  m_table.UpDateControl("", this, IDC_IF_TABLE, WS_CHILD | WS_BORDER | WS_TABSTOP);
  return TRUE;
}

void CChansliceDlg::OnSysCommand(UINT id, LPARAM lParam) {
  // The system uses the low four bits of a system command itself, so they are masked off before
  // comparing.
  if ((id & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg about(this);
    about.DoModal();
    return;
  }
  CDialog::OnSysCommand(id, lParam);
}

void CChansliceDlg::OnInfo() { Peekfile(m_input); }

void CChansliceDlg::OnBrowse() {
  CString path;
  GetDlgItemText(IDC_OUTPUT, path);
  if (path.IsEmpty()) path = "*.zid";
  if (fnFileDialog1(path, "Qel file (*.ZID)|*.zid", "", false, "*.zid", 4100)) {
    m_output = path;
    SetDlgItemText(IDC_OUTPUT, path);
  }
}

void CChansliceDlg::OnOK() {
  // Messages are still dispatched during a run, so this handler can be entered again; the flag
  // keeps a second run from starting.
  if (m_running) return;
  CString text;
  GetDlgItemText(IDC_BAND_SIZE, text);
  const int S = std::atoi(text.GetString());
  GetDlgItemText(IDC_OUTPUT, m_output);
  AUVXFile in;
  if (!in.Open(m_input.GetString(), 0)) {
    AfxMessageBox("Can`t open input file: " + m_input, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The same checks are made again by RunChanslice; making them here refuses bad values before the
  // buttons and the bar change.
  CString refused = ChansliceCheck(in.channels(), S, m_items);
  if (refused.IsEmpty() && ChansliceSameFile(m_input, m_output)) refused = "Output file is the input file.";
  in.Close();
  if (!refused.IsEmpty()) {
    AfxMessageBox(refused, MB_OK | MB_ICONEXCLAMATION);
    return;
  }

  m_progress.ShowWindow(SW_SHOW);
  GetDlgItem(IDOK)->EnableWindow(FALSE);
  // The Cancel button is the run's "Break" meanwhile.
  SetDlgItemText(IDCANCEL, "Break");
  m_progress.SetWindowText("%d%%");
  m_progress.SetPos(0);
  // Cleared before the worker starts, as a Break in an earlier run leaves it at 1 and would end
  // this one at once.
  m_stop = 0;
  m_running = 1;
  std::atomic<bool> done{false};
  int ok = 0;
  CString message;
  // The lambda refers to this function's locals, so the function must not leave before join.
  std::thread worker([&] {
    ok = RunChanslice(m_input, m_output, m_items, S, &m_progress, message, &m_stop);
    done = true;
  });
  // The bar is moved from the worker; its messages are served here.
  while (!done) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    MSG msg;
    // Dispatching here also lets a click on Break reach OnCancel while this handler is still
    // running.
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
  // After the join the worker's writes to ok and message are complete and can be read.
  worker.join();
  m_running = 0;
  // A stop counts only if the run failed without a message: a run that completed despite Break
  // shows SUCCESS, and a write error is still shown.
  const bool stopped = !ok && message.IsEmpty() && m_stop;
  m_lastMessage = ok || stopped ? CString() : message.IsEmpty() ? CString("Can`t write file: ") + m_output : message;
  m_progress.SetWindowText(ok ? "SUCCESS" : stopped ? "Stopped" : "Error");
  m_progress.Invalidate(FALSE);
  GetDlgItem(IDOK)->EnableWindow(TRUE);
  SetDlgItemText(IDCANCEL, "Cancel");
  if (!m_lastMessage.IsEmpty()) AfxMessageBox(m_lastMessage, MB_OK | MB_ICONEXCLAMATION);
}

void CChansliceDlg::OnCancel() {
  if (m_running) {
    // The dialog must stay until the worker has ended, since the worker uses its members; OnOK's
    // loop sees the end and restores the buttons.
    m_stop = 1;
    return;
  }
  CDialog::OnCancel();
}
