/*
 * Lets the user choose how the model of each work item starts. ZorFFIMParDlg shows the items in a
 * tree and passes the selected one's record by value to ZorFFIMSetDlg, which changes its own copy;
 * the record is written only after that dialog ends with OK. Inside it, every change of kind or
 * path goes through UpdateControls or PathRule, which keep radio, path and the enabled buttons in
 * step. Records are read from the open parameter file whenever they are needed.
 */
#include "dialogs/ZorFFIMParDlg.h"

#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <platcore/uihooks.h>

#include "project/ZorFFParFile.h"
#include "project/ZorFFParLayout.h"
#include "project/ZorFFProject.h"
#include "run/ZorFFWorkWalk.h"
#include "views/ZorFFMapViewDlg.h"

// ---- the tree

CString ZorFFIMTreeItem::GetInfoText() {
  ZorFFInitModelPar par;
  if (index < 0 || !file) return CString();
  // A failed Load may leave par partly filled, so it is reset to the defaults before being shown.
  if (!file->SeekRecord(sfp::kInitModel, index) || !par.Load(*file)) par = ZorFFInitModelPar();
  return ZorFFIMParDlg::InfoText(par);
}

ATreeItem* ZorFFIMTree::GetNewItem(int kind) {
  auto* item = new ZorFFIMTreeItem((uint32_t)kind);
  item->file = file;
  return item;
}

// ---- "Init model parameters"

BEGIN_MESSAGE_MAP(ZorFFIMSetDlg, CDialog)
  ON_BN_CLICKED(ZorFFIMSetDlg::IDC_DELTA, OnKind)
  ON_BN_CLICKED(ZorFFIMSetDlg::IDC_COMPONENTS, OnKind)
  ON_BN_CLICKED(ZorFFIMSetDlg::IDC_MAP, OnKind)
  ON_BN_CLICKED(ZorFFIMSetDlg::IDC_MODEL, OnKind)
  ON_EN_CHANGE(ZorFFIMSetDlg::IDC_PATH, OnPathChange)
  ON_BN_CLICKED(ZorFFIMSetDlg::IDC_BROWSE, OnBrowse)
  ON_BN_CLICKED(ZorFFIMSetDlg::IDC_VIEW, OnView)
END_MESSAGE_MAP()

namespace {

// The position in this table is the kind stored in the record, so its order must follow the kinds
// of ZorFFInitModelPar. The control IDs themselves do not run in that order.
const int kRadios[4] = {ZorFFIMSetDlg::IDC_DELTA, ZorFFIMSetDlg::IDC_COMPONENTS, ZorFFIMSetDlg::IDC_MAP,
                        ZorFFIMSetDlg::IDC_MODEL};

// Paths are stored with forward slashes: "D:\maps\a.exm" becomes "D:/maps/a.exm".
CString posixPath(CString p) {
  p.Replace('\\', '/');
  return p;
}

}  // namespace

ZorFFIMSetDlg::ZorFFIMSetDlg(const ZorFFInitModelPar& p, CWnd* parent) : CDialog(IDD, parent), par(p) {}

BOOL ZorFFIMSetDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // A kind outside 0 to 3 falls back to the first button, so one is always checked at the start.
  radio = par.kind >= 0 && par.kind <= 3 ? par.kind : 0;
  for (int k = 0; k < 4; ++k) CheckDlgButton(kRadios[k], k == radio ? BST_CHECKED : BST_UNCHECKED);
  // This limits typing only, not text set by the program, which is why OnBrowse tests the length
  // itself.
  if (CWnd* edit = GetDlgItem(IDC_PATH)) edit->SendMessage(EM_LIMITTEXT, kMaxPath, 0);
  path = par.path;
  SetDlgItemText(IDC_PATH, path);
  UpdateControls();
  return TRUE;
}

void ZorFFIMSetDlg::OnKind() { UpdateControls(); }

// Takes the kind from the checked button and enables what it needs. For the two kinds with a file,
// PathRule decides about OK and View; for the others OK is always allowed and View is not.
void ZorFFIMSetDlg::UpdateControls() {
  for (int k = 0; k < 4; ++k)
    if (IsDlgButtonChecked(kRadios[k]) == BST_CHECKED) radio = k;
  par.kind = radio;
  const bool file = radio == ZorFFInitModelPar::kExternalMap || radio == ZorFFInitModelPar::kExternalModel;
  for (int id : {(int)IDC_PATH, (int)IDC_BROWSE})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(file ? TRUE : FALSE);
  if (file) {
    PathRule();
  } else {
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(TRUE);
    if (CWnd* view = GetDlgItem(IDC_VIEW)) view->EnableWindow(FALSE);
  }
}

void ZorFFIMSetDlg::OnPathChange() {
  // For kinds without a file the path must not matter, or an empty one would disable OK.
  if (radio == ZorFFInitModelPar::kExternalMap || radio == ZorFFInitModelPar::kExternalModel) PathRule();
}

// Reads the path from the edit field and sets View and OK from it. View needs an existing file,
// while OK needs only a path that is not blank, so a file that does not exist yet can be named.
// The trimmed copy serves that test alone; path keeps its spaces.
void ZorFFIMSetDlg::PathRule() {
  GetDlgItemText(IDC_PATH, path);
  CString trimmed = path;
  trimmed.Trim();
  if (CWnd* view = GetDlgItem(IDC_VIEW)) view->EnableWindow(!path.IsEmpty() && IsFileExists(path) ? TRUE : FALSE);
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(trimmed.IsEmpty() ? FALSE : TRUE);
}

void ZorFFIMSetDlg::OnBrowse() {
  CString chosen;
  bool ok = false;
  if (radio == ZorFFInitModelPar::kExternalMap) {
    if (!path.IsEmpty()) {
      // Starts the map dialog in the current file's folder: "D:\maps\a.exm" gives "D:/maps/.", and
      // a bare file name gives ".".
      std::string p = posixPath(path).GetString();
      const size_t slash = p.find_last_of('/');
      chosen = slash == std::string::npos ? CString(".") : CString(p.substr(0, slash + 1).c_str()) + ".";
    }
    ok = fnFileDialog1(chosen, "Qel map files (*exm, *.amap)|*.exm;*.amap|All files (*.*)|*.*||", "", true, "exm",
                       OFN_FILEMUSTEXIST);
  } else if (radio == ZorFFInitModelPar::kExternalModel) {
    chosen = path.IsEmpty() ? CString("*.mdl") : path;
    ok = fnFileDialog1(chosen, "Qel source model file (*.MDL)|*.mdl|All files (*.*)|*.*||", "", false, "*.mdl",
                       OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
  }
  // Also reached when the kind needs no file, since ok is then still false.
  if (!ok) return;
  // A path of 127 characters is accepted and one of 128 refused, leaving the old path in place.
  if (chosen.GetLength() > kMaxPath) {
    AfxMessageBox("Path too long for the model record");
    return;
  }
  path = posixPath(chosen);
  SetDlgItemText(IDC_PATH, path);
  PathRule();
}

void ZorFFIMSetDlg::OnView() {
  if (radio != ZorFFInitModelPar::kExternalMap || !IsFileExists(path)) return;
  ZorFFMapViewDlg view("External map file: " + path, path, this);
  view.DoModal();
}

void ZorFFIMSetDlg::OnOK() {
  // Reads the buttons, and for a kind with a file the path too, once more, so the record matches
  // what is on screen.
  UpdateControls();
  par.kind = radio;
  const bool file = radio == ZorFFInitModelPar::kExternalMap || radio == ZorFFInitModelPar::kExternalModel;
  if (file) {
    CString trimmed = path;
    trimmed.Trim();
    // A blank path keeps the dialog open.
    if (trimmed.IsEmpty()) return;
  }
  // Stored for every kind, so a path entered earlier is still there if the item is later switched
  // back to a file.
  par.SetPath(posixPath(path));
  EndDialog(IDOK);
}

// ---- the dialog

BEGIN_MESSAGE_MAP(ZorFFIMParDlg, CDialog)
  ON_BN_CLICKED(ZorFFIMParDlg::IDC_SET, OnSet)
  ON_BN_CLICKED(ZorFFIMParDlg::IDC_APPLY_ALL, OnApplyToAll)
END_MESSAGE_MAP()

ZorFFIMParDlg::ZorFFIMParDlg(ZorFFParFile& file, const ZorFFProject& project, CWnd* parent)
    : CDialog(IDD, parent), file_(file), project_(project) {
  // The callback and the file must be set before OnInitDialog, which creates the items and makes
  // selections count.
  frame.onSelect = [this](ATreeItem* item) { SelectItem(item); };
  frame.tree.file = &file_;
}

CString ZorFFIMParDlg::InfoText(const ZorFFInitModelPar& par) {
  switch (par.kind) {
    case ZorFFInitModelPar::kDelta: return "Single delta-function";
    case ZorFFInitModelPar::kCleanComponents: return "CLEAN components";
    default: return CString("External map: ") + par.path;
  }
}

ZorFFInitModelPar ZorFFIMParDlg::ReadRecord(int index) {
  ZorFFInitModelPar par;
  // Returns a fresh default instead of par, which a failed Load may have changed in part.
  if (index < 0 || !file_.SeekRecord(sfp::kInitModel, index) || !par.Load(file_)) return ZorFFInitModelPar();
  return par;
}

int ZorFFIMParDlg::WriteRecord(int index, const ZorFFInitModelPar& par) {
  return index >= 0 && file_.SeekRecord(sfp::kInitModel, index) && par.Store(file_);
}

BOOL ZorFFIMParDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  frame.CreateInPlace(*this, IDC_PLACE);
  CTreeCtrl* ctrl = frame.Ctrl();
  WalkWorkItems(project_, [&](const ZorFFWorkItem& w) {
    auto* item = static_cast<ZorFFIMTreeItem*>(frame.tree.GetNewItem(0));
    item->title = project_.ItemTitle(w.source, w.stokes, w.fq, w.group);
    item->index = w.number;
    // The tree keeps the item only if AddItem returns that same pointer; otherwise it is deleted
    // here.
    if (frame.tree.AddItem(item, ctrl, 0) != item) delete item;
    return 1;
  });
  SelectItem(nullptr);
  return TRUE;
}

void ZorFFIMParDlg::SelectItem(ATreeItem* item) {
  auto* it = dynamic_cast<ZorFFIMTreeItem*>(item);
  selected = it && it->index >= 0 ? it : nullptr;
  if (!m_hWnd) return;
  // An external component model is not offered to the other items, so this kind disables "Apply to
  // all"; ApplyToAll refuses it as well.
  const bool model = selected && ReadRecord(selected->index).kind == ZorFFInitModelPar::kExternalModel;
  if (CWnd* w = GetDlgItem(IDC_SET)) w->EnableWindow(selected ? TRUE : FALSE);
  if (CWnd* w = GetDlgItem(IDC_APPLY_ALL)) w->EnableWindow(selected && !model ? TRUE : FALSE);
}

int ZorFFIMParDlg::SelectIndex(int index) {
  return frame.SelectWhere([&](ATreeItem* i) {
    auto* c = dynamic_cast<ZorFFIMTreeItem*>(i);
    return c && c->index == index;
  });
}

void ZorFFIMParDlg::ShowInfo() {
  if (frame.InfoWnd()->m_hWnd) frame.InfoWnd()->SetWindowText(selected ? selected->GetInfoText() : CString());
}

void ZorFFIMParDlg::OnSet() {
  if (!selected) return;
  ZorFFIMSetDlg dlg(ReadRecord(selected->index), this);
  if (dlg.DoModal() != IDOK) return;
  WriteRecord(selected->index, dlg.par);
  ShowInfo();
  // The kind may have changed to or from an external model, so the state of "Apply to all" has to
  // be worked out again.
  SelectItem(selected);
}

// Returns 0 if nothing is selected, the kind is an external model or a write fails; records
// written before the failure keep the new kind. An unreadable target is replaced by a default
// record of that kind.
int ZorFFIMParDlg::ApplyToAll() {
  if (!selected) return 0;
  const int kind = ReadRecord(selected->index).kind;
  if (kind == ZorFFInitModelPar::kExternalModel) return 0;
  const int items = project_.CountWorkItems();
  for (int k = 0; k < items; ++k) {
    if (k == selected->index) continue;
    ZorFFInitModelPar to = ReadRecord(k);
    to.kind = kind;
    if (!WriteRecord(k, to)) return 0;
  }
  return 1;
}

void ZorFFIMParDlg::OnApplyToAll() { ApplyToAll(); }
