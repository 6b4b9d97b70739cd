/*
 * Fills the dialog and edits the list of tasks that RunChain works through. OnInitDialog opens the
 * input and reads its sources, then lets the page of each kind judge them; the answers decide what
 * AddTask accepts. The list holds pointers to the items of m_kinds, so an item's status is shared
 * by both. Up, Down and Delete change m_tasks first and then call ShowList, which brings the table
 * and the buttons into line.
 */
#include "CAmpfixDlg.h"

#include <algorithm>
#include <memory>

#include <colour/HLS.h>
#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <platcore/uihooks.h>
#include <platgui/CMenu.h>
#include <platgui/CPaintDC.h>
#include <platgui/gdi.h>
#include <platgui/winapi.h>
#include <viewer/ViewerEntries.h>
#include <zid/AUVXTable.h>

#include "CAboutDlg.h"
#include "RunChain.h"
#include "res/resource.h"
#include "tasks/RunTasks.h"

BEGIN_MESSAGE_MAP(CAmpfixDlg, CDialog)
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_BN_CLICKED(IDC_UP, OnUp)
  ON_BN_CLICKED(IDC_DOWN, OnDown)
  ON_BN_CLICKED(IDC_DELETE, OnDelete)
  ON_BN_CLICKED(IDC_RUN, OnRun)
  ON_BN_CLICKED(IDC_INFO, OnInfo)
  ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

namespace {

// Kinds whose pages are checked again before a run.
bool CheckedAtRun(int kind) { return kind != 9 && kind != 13 && kind != 14; }

const int kListButtons[] = {IDC_RUN, IDC_UP, IDC_DOWN, IDC_DELETE};

}  // namespace

CAmpfixDlg::CAmpfixDlg(CWnd* parent) : CDialog(IDD_AMPFIX_DIALOG, parent) {
  // The items belong to m_kinds; the list must not delete them when a row is removed or the dialog
  // goes.
  m_tasks.SetItemAutoDelete(0);
  m_hIcon = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
}

CAmpfixDlg::~CAmpfixDlg() = default;

void CAmpfixDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_INPUT, m_inputLabel);
}

BOOL CAmpfixDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString about;
  if (CMenu* sys = GetSystemMenu(FALSE); sys && plat::LoadResourceString(IDS_ABOUTBOX, about) && !about.IsEmpty()) {
    sys->AppendMenu(MF_SEPARATOR);
    sys->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
  }
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  m_inputLabel.SetBkColor(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0));

  m_output = getfPath(m_input) + getfName(m_input) + "_cl.zid";
  SetDlgItemText(IDC_INPUT, CString(" ") + m_input);
  SetDlgItemText(IDC_OUTPUT, m_output);

  // An input without a source table leaves the list empty.
  m_file.Open(m_input, 0);
  // The fetched table is ours and is freed after Init. The sources must be ready before the
  // SetupKind loop below hands them to the pages.
  if (std::unique_ptr<AUVXTable> su(m_file.GetTable("SU")); su) m_sources.Init(*su);

  m_kinds.Build();
  m_kindTbl.SetParameters(&m_kinds);
  m_kindTbl.onSelect = [this](int row) {
    if (row >= 1 && row <= m_kinds.count()) m_pages.ShowPage(row - 1, m_kinds(row - 1).available);
  };
  m_kindTbl.UpDateControl("", this, IDC_KIND_TABLE, WS_CHILD | WS_BORDER | WS_TABSTOP);

  for (int kind = 1; kind <= kTaskKinds; ++kind) {
    m_kinds.Kind(kind).available = SetupKind(kind);
    if (kind == 3) m_kinds.Kind(kind).available = 0;  // never offered
    if (kind == 5) m_pages.m_page5.gainPath = getfPath(m_input) + getfName(m_input) + ".gnd";
  }
  if (m_kindTbl.m_hWnd) m_kindTbl.Invalidate(FALSE);

  m_pages.UpDateControl("", this, IDC_PAGES, WS_CHILD | WS_BORDER);
  m_listTbl.SetParameters(&m_tasks);
  m_listTbl.UpDateControl("", this, IDC_TASK_TABLE, WS_CHILD | WS_BORDER | WS_TABSTOP);
  return TRUE;
}

void CAmpfixDlg::OnSysCommand(UINT id, LPARAM lParam) {
  // Windows uses the low four bits of the command id itself, so they are masked off before
  // comparing.
  if ((id & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg about(this);
    about.DoModal();
    return;
  }
  CDialog::OnSysCommand(id, lParam);
}

void CAmpfixDlg::OnPaint() {
  if (!PaintIconic(this, m_hIcon)) CDialog::OnPaint();
}

HCURSOR CAmpfixDlg::OnQueryDragIcon() { return (HCURSOR)m_hIcon; }

void CAmpfixDlg::OnInfo() { Peekfile(m_input); }

void CAmpfixDlg::OnBrowse() {
  CString path;
  GetDlgItemText(IDC_OUTPUT, path);
  if (fnFileDialog1(path, "ZID files (*.ZID)|*.zid", "Save file", false, "zid", 4100)) SetDlgItemText(IDC_OUTPUT, path);
}

// ---------------------------------------------------------------- the list

int CAmpfixDlg::SetupKind(int kind) {
  AmpfixPage* page = m_pages.Page(kind);
  return page ? page->Setup(&m_file, &m_sources) : 0;
}

int CAmpfixDlg::CheckKind(int kind) {
  AmpfixPage* page = m_pages.Page(kind);
  return !CheckedAtRun(kind) || (page && page->CheckToRun());
}

int CAmpfixDlg::RunKind(int kind, CString& inPath, CString& outPath) {
  // Kinds count from 1, the executors from 0. An unknown kind gives 0, which RunChain counts as an
  // error since success is 1.
  return kind >= 1 && kind <= kTaskKinds ? kTaskExecutors[kind - 1](*this, inPath, outPath) : 0;
}

int CAmpfixDlg::SelectedTask() {
  if (m_tasks.count() == 0) return 0;
  return std::clamp((int)m_listTbl.getSelectRect().anchorRow, 1, m_tasks.count());
}

// Called after m_tasks has changed, as the row count is taken from it before the selection is set.
// Without a table window the selection is still stored, so the list can be edited headless.
void CAmpfixDlg::ShowList(int row, int col) {
  m_listTbl.setRows(m_tasks.count());
  ASelectRect sel{row, col, row, col};
  if (m_listTbl.m_hWnd)
    m_listTbl.ReConstruct(sel);
  else
    m_listTbl.SetSelectRect(sel);
  for (int id : kListButtons)
    if (CWnd* b = m_hWnd ? GetDlgItem(id) : nullptr) b->EnableWindow(m_tasks.count() > 0);
}

void CAmpfixDlg::AddTask(int kind) {
  if (kind < 1 || kind > kTaskKinds) return;
  // One item exists per kind, so a second entry would share the first one's status and be skipped
  // by the chain once that had run.
  for (int i = 0; i < m_tasks.count(); ++i)
    if (m_tasks(i)->kind == kind) {
      if (m_listTbl.m_hWnd) m_listTbl.SetSelectOneCell(i + 1, 1);
      return;
    }
  if (!m_kinds.Kind(kind).available) return;
  m_tasks.Add(&m_kinds.Kind(kind));
  ShowList(m_tasks.count(), 1);
}

void CAmpfixDlg::OnUp() {
  const int r = SelectedTask(), col = m_listTbl.getSelectRect().anchorCol;
  if (r <= 1) return;
  // Row r is item r - 1: with row 3 selected, items 2 and 1 change places and the selection
  // follows to row 2. An empty list gives r = 0 and has returned above.
  std::swap(m_tasks(r - 1), m_tasks(r - 2));
  ShowList(r - 1, col);
}

void CAmpfixDlg::OnDown() {
  const int r = SelectedTask(), col = m_listTbl.getSelectRect().anchorCol;
  if (r < 1 || r >= m_tasks.count()) return;
  std::swap(m_tasks(r - 1), m_tasks(r));
  ShowList(r + 1, col);
}

void CAmpfixDlg::OnDelete() {
  const int r = SelectedTask(), col = m_listTbl.getSelectRect().anchorCol;
  if (r < 1) return;
  // The item lives on in m_kinds, and the chain runs waiting tasks only; without this reset a kind
  // that had run would be skipped when added again.
  m_tasks(r - 1)->status = kTaskWaiting;
  m_tasks.DeleteItems(r - 1, 1);
  // Deleting row 3 of 3 selects row 2; deleting the sole row gives max(1, 0) = 1.
  ShowList(std::max(1, std::min(r, m_tasks.count())), col);
}

void CAmpfixDlg::OnRun() {
  RunChain(*this);
  if (m_listTbl.m_hWnd) m_listTbl.Invalidate(FALSE);
}
