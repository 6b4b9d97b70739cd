/*
 * Lets the user edit a set of folders through a list box that mirrors the folders array. Entry i
 * of the box stands for entry i of the array, so code that adds or removes an entry does it in
 * both. Setup fills the box from the array, and each handler ends by working out again which
 * buttons are enabled.
 */
#include "tree/ATWFolderListEditDlg.h"

#include <vector>

#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>

BEGIN_MESSAGE_MAP(ATWFolderListEditDlg, CDialog)
  ON_LBN_SELCHANGE(ATWFolderListEditDlg::IDC_FOLDERS, OnSelChange)
  ON_BN_CLICKED(ATWFolderListEditDlg::IDC_ADD, OnAdd)
  ON_BN_CLICKED(ATWFolderListEditDlg::IDC_DELETE, OnDelete)
  ON_BN_CLICKED(ATWFolderListEditDlg::IDC_KILL_DEAD, OnKillDead)
END_MESSAGE_MAP()

ATWFolderListEditDlg::ATWFolderListEditDlg(CWnd* parent) : CDialog(IDD, parent) {}

void ATWFolderListEditDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_FOLDERS, list);
}

BOOL ATWFolderListEditDlg::OnInitDialog() {
  // The base call comes first because it runs DoDataExchange, which ties list to its control;
  // AddString needs that.
  CDialog::OnInitDialog();
  for (int i = 0; i < folders.count(); ++i) list.AddString(folders(i));
  EnableButtons();
  return TRUE;
}

// "Delete" while something is selected, "Kill dead" while the list is not empty.
void ATWFolderListEditDlg::EnableButtons() {
  GetDlgItem(IDC_DELETE)->EnableWindow(list.GetSelCount() > 0);
  GetDlgItem(IDC_KILL_DEAD)->EnableWindow(folders.count() > 0);
}

void ATWFolderListEditDlg::OnSelChange() { EnableButtons(); }

void ATWFolderListEditDlg::OnAdd() {
  CString start;
  // GetSelCount gives -1 for a single-selection box, and without the clamp the cast to size_t
  // would ask for a huge vector.
  std::vector<int> sel((size_t)std::max(list.GetSelCount(), 0));
  if (!sel.empty() && list.GetSelItems((int)sel.size(), sel.data()) > 0) start = folders(sel[0]);
  CString path;
  if (!BrowseForFolder(this, path, start, "Select work folder")) return;
  // A folder already listed is not added again; its existing entry is just selected.
  int at = -1;
  for (int i = 0; i < folders.count() && at < 0; ++i)
    if (folders(i) == path) at = i;
  if (at < 0) {
    folders.Add(path);
    at = list.AddString(path);
  }
  list.SetSel(at, TRUE);
  EnableButtons();
}

void ATWFolderListEditDlg::OnDelete() {
  std::vector<int> sel((size_t)std::max(list.GetSelCount(), 0));
  if (!sel.empty()) sel.resize((size_t)std::max(list.GetSelItems((int)sel.size(), sel.data()), 0));
  // Entries go from the highest index down, since each removal shifts the later ones: with 1 and 3
  // selected, removing 1 first would turn 3 into 2.
  std::sort(sel.begin(), sel.end());
  for (auto i = sel.rbegin(); i != sel.rend(); ++i) {
    list.DeleteString(*i);
    folders.DeleteItems(*i, 1);
  }
  EnableButtons();
}

void ATWFolderListEditDlg::OnKillDead() {
  for (int i = folders.count() - 1; i >= 0; --i)
    if (!IsFileExists(folders(i))) {
      list.DeleteString(i);
      folders.DeleteItems(i, 1);
    }
  list.SetSel(-1, FALSE);
  EnableButtons();
}
