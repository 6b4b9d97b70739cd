/*
 * Lets the user choose a work item, a solution kind and amplitude or phase, and opens a modal view
 * of the matching gains. OnInitDialog fills the tree and sets the buttons from the current fields;
 * clicks in the tree then reach SelectItem through frame.onSelect. OnView first copies the buttons
 * into value and solution, because MakeView works from those fields and from selected, not from
 * the controls.
 */
#include "views/QefCCYTNParDlg.h"

#include "project/ZorFFProject.h"
#include "run/ZorFFWorkWalk.h"

const int QefCCYTNParDlg::kKinds[7] = {IDC_FULL_GAIN, IDC_GAIN,       IDC_DELAY, IDC_RATE,
                                       IDC_DELAY2,    IDC_DELAY_RATE, IDC_RATE2};

BEGIN_MESSAGE_MAP(QefCCYTNParDlg, CDialog)
  ON_BN_CLICKED(QefCCYTNParDlg::IDC_VIEW, OnView)
END_MESSAGE_MAP()

QefCCYTNParDlg::QefCCYTNParDlg(ZorFFYTNFile& table, const ZorFFProject& project, CWnd* parent)
    : CDialog(IDD, parent), table_(table), project_(project) {
  frame.onSelect = [this](ATreeItem* item) { SelectItem(item); };
}

BOOL QefCCYTNParDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  frame.CreateInPlace(*this, IDC_PLACE);
  CTreeCtrl* ctrl = frame.Ctrl();
  WalkWorkItems(project_, [&](const ZorFFWorkItem& w) {
    auto* item = static_cast<ZorFFYTNTreeItem*>(frame.tree.GetNewItem(1));
    item->running = w.number;
    item->path = project_.MapName(w.source, w.stokes, w.fq, w.group, ZorFFProject::kDirtyMap);
    item->treePath = project_.ItemTitle(w.source, w.stokes, w.fq, w.group);
    // A return other than item means the tree did not take this object, so it is deleted here.
    if (frame.tree.AddItem(item, ctrl, 0) != item) delete item;
    return 1;
  });
  CheckDlgButton(IDC_AMPLITUDE, value == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_PHASE, value == 1 ? BST_CHECKED : BST_UNCHECKED);
  for (int k = 0; k < 7; ++k) CheckDlgButton(kKinds[k], k == solution ? BST_CHECKED : BST_UNCHECKED);
  // Gain, fringe delay and fringe rate only when some record holds them.
  const int mask = table_.Header().mask;
  // Kinds 0 and 4 to 6 stay enabled whatever the mask. With mask 5 (bits 0 and 2), kind 2 is
  // enabled and kinds 1 and 3 are greyed.
  for (int k = 1; k <= 3; ++k)
    if (CWnd* w = GetDlgItem(kKinds[k])) w->EnableWindow((mask & (1 << k)) ? TRUE : FALSE);
  SelectItem(nullptr);
  return TRUE;
}

void QefCCYTNParDlg::SelectItem(ATreeItem* item) {
  auto* it = dynamic_cast<ZorFFYTNTreeItem*>(item);
  // Inner nodes carry running -1 and count as no selection, which also disables the view button.
  selected = it && it->running >= 0 ? it : nullptr;
  if (CWnd* w = m_hWnd ? GetDlgItem(IDC_VIEW) : nullptr) w->EnableWindow(selected ? TRUE : FALSE);
}

int QefCCYTNParDlg::SelectRunning(int running) {
  return frame.SelectWhere([&](ATreeItem* i) {
    auto* c = dynamic_cast<ZorFFYTNTreeItem*>(i);
    return c && c->running == running;
  });
}

void QefCCYTNParDlg::ReadControls() {
  if (!m_hWnd) return;
  value = IsDlgButtonChecked(IDC_PHASE) == BST_CHECKED ? 1 : 0;
  for (int k = 0; k < 7; ++k)
    if (IsDlgButtonChecked(kKinds[k]) == BST_CHECKED) solution = k;
}

A2DAxisMulti* QefCCYTNParDlg::MakeView(std::vector<ZorFFYTNPoints>& lists) {
  if (!selected || !ZorFFYTNReadPoints(table_, selected->running, solution, lists)) return nullptr;
  ZorFFYTNHeader h;
  if (!table_.ReadHeader(h)) return nullptr;
  return ZorFFYTNMakeAxis(h, lists, value);
}

void QefCCYTNParDlg::OnView() {
  ReadControls();
  // Declared out here rather than in MakeView, so the points last until the modal view has closed.
  std::vector<ZorFFYTNPoints> lists;
  A2DAxisMulti* axis = MakeView(lists);
  if (!axis) return;
  ZorFFYTNViewDlg view(axis, this);
  view.DoModal();
}
