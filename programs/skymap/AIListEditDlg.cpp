/*
 * Edits a list of paths held in m_List, with the list box as a view of it. The delete and check
 * commands change m_List first and then call Refill, which rebuilds the box and sets the buttons.
 * Derived classes decide through EntryExists what counts as still present.
 */
#include "AIListEditDlg.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>

#include <foundation/FilePath.h>

#include "res/resource.h"

BEGIN_MESSAGE_MAP(AIListEditDlg, CDialog)
  ON_BN_CLICKED(IDC_DELETE, OnDelete)
  ON_BN_CLICKED(IDC_DELETE_ALL, OnDeleteAll)
  ON_BN_CLICKED(IDC_CHECK_EXIST, OnCheckExist)
  ON_LBN_SELCHANGE(IDC_LIST, OnSelChange)
END_MESSAGE_MAP()

AIListEditDlg::AIListEditDlg(const char* caption, CWnd* parent) : CDialog(IDD_LIST_EDIT, parent), m_strCaption(caption) {}

BOOL AIListEditDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_strCaption);
  m_wndList.SubclassDlgItem(IDC_LIST, this);
  Refill();
  return TRUE;
}

void AIListEditDlg::Refill() {
  if (!m_wndList.m_hWnd) return;
  m_wndList.ResetContent();
  for (const CString& s : m_List) m_wndList.AddString(s);
  UpdateButtons();
}

void AIListEditDlg::UpdateButtons() {
  const BOOL any = !m_List.empty();
  if (CWnd* w = GetDlgItem(IDC_DELETE_ALL)) w->EnableWindow(any);
  if (CWnd* w = GetDlgItem(IDC_CHECK_EXIST)) w->EnableWindow(any);
  if (CWnd* w = GetDlgItem(IDC_DELETE)) w->EnableWindow(m_wndList.m_hWnd && m_wndList.GetSelCount() > 0);
}

void AIListEditDlg::OnSelChange() { UpdateButtons(); }

void AIListEditDlg::OnDelete() {
  const int n = m_wndList.GetSelCount();
  if (n <= 0) return;
  std::vector<int> sel((size_t)n);
  m_wndList.GetSelItems(n, sel.data());
  // Erasing runs from the highest index down so that the remaining indices stay valid: with rows 1
  // and 3 selected, entry 3 goes first and 1 still names the same entry.
  std::sort(sel.begin(), sel.end());
  for (auto it = sel.rbegin(); it != sel.rend(); ++it)
    if (*it >= 0 && *it < (int)m_List.size()) m_List.erase(m_List.begin() + *it);
  Refill();
}

void AIListEditDlg::OnDeleteAll() {
  m_List.clear();
  Refill();
}

int AIListEditDlg::RemoveMissing() {
  int removed = 0;
  // Backwards, because an erase at i shifts only entries that were already tested.
  for (int i = (int)m_List.size() - 1; i >= 0; --i)
    if (!EntryExists(m_List[(size_t)i])) {
      m_List.erase(m_List.begin() + i);
      ++removed;
    }
  return removed;
}

void AIListEditDlg::OnCheckExist() {
  RemoveMissing();
  Refill();
}

int AIDirListDlg::EntryExists(const CString& entry) {
  // An empty entry means the current folder. A folder that cannot be opened counts as missing, and
  // so does one that holds nothing but "." and "..".
  DIR* d = opendir(entry.IsEmpty() ? "." : entry.GetString());
  if (!d) return 0;
  int found = 0;
  while (dirent* e = readdir(d))
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) {
      found = 1;
      break;
    }
  closedir(d);
  return found;
}

int AIUVXListDlg::EntryExists(const CString& entry) { return IsFileExists(entry) ? 1 : 0; }
