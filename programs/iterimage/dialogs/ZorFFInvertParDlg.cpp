/*
 * Edits one set of map-making parameters per source in a property sheet with a source table at its
 * left. Picking a row in the table calls SelectRow, which points the pages at that source's
 * record, so edits go straight into the caller's vector. That vector must therefore outlive the
 * sheet and not be resized while it is in use.
 */
#include "dialogs/ZorFFInvertParDlg.h"

#include <zid/AUVXFile.h>
#include <zid/AUVXTable.h>

// ---- "Baselines"

IMPLEMENT_DYNCREATE(ZorFFBLPage, CPropertyPage)

ZorFFBLPage::ZorFFBLPage() : CPropertyPage((UINT)IDD), antennas(std::make_unique<AUVXAntenns>()) {}

ZorFFBLPage::~ZorFFBLPage() = default;

void ZorFFBLPage::SetParameters(ABaseLine* baselines, AUVXFile* file) {
  baselines_ = baselines;
  antennas = std::make_unique<AUVXAntenns>();
  if (file)
    if (std::unique_ptr<AUVXTable> an(file->GetTable("AN")); an) antennas = std::make_unique<AUVXAntenns>(*an);
  // Must follow the replacement of antennas, because the window was given a pointer to the old
  // object, which is now gone.
  blWnd.SetParameters(baselines_, antennas.get());
  // The window exists only once the page has been opened; until then OnInitDialog passes the
  // parameters on.
  if (blWnd.GetSafeHwnd()) blWnd.ReConstruct(ASelectRect());
}

BOOL ZorFFBLPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CRect r(0, 0, 0, 0);
  if (HWND h = ::GetDlgItem(m_hWnd, IDC_BASELINES)) {
    ::GetWindowRect(h, &r);
    // The placeholder's rectangle is taken before it is destroyed, and the baseline window then
    // reuses its place and ID.
    ScreenToClient(&r);
    ::DestroyWindow(h);
  }
  blWnd.SetParameters(baselines_, antennas.get());
  blWnd.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, r, this, IDC_BASELINES);
  return TRUE;
}

// ---- the source table

BEGIN_MESSAGE_MAP(ZorFFInvertSorceTbl, ASourceViewTbl)
  ON_COMMAND(ZorFFInvertSorceTbl::kApplyToAll, OnApplyToAll)
END_MESSAGE_MAP()

void ZorFFInvertSorceTbl::SetRecords(std::vector<ZorFFMakeParameters>* records) {
  records_ = records;
  SetParameters(records ? (int)records->size() : 0, colNumber | colName | colID, 0);
}

CString ZorFFInvertSorceTbl::GetName(int i) {
  if (!records_ || i < 0 || i >= (int)records_->size()) return CString();
  CString name = (*records_)[i].sourceName;
  name.TrimRight();
  return name;
}

int ZorFFInvertSorceTbl::GetID(int i) {
  return records_ && i >= 0 && i < (int)records_->size() ? (*records_)[i].srcID : 0;
}

void ZorFFInvertSorceTbl::sendSelectionChange(ASelectRect& old, ASelectRect& current) {
  ASourceViewTbl::sendSelectionChange(old, current);
  // Table rows count from 1 and records from 0, so row 3 selects record 2. Moving within a row
  // reports nothing.
  if (onRow && current.anchorRow != old.anchorRow) onRow(current.anchorRow - 1);
}

void ZorFFInvertSorceTbl::OnApplyToAll() {
  if (onApplyAll) onApplyAll();
}

// ---- the sheet

IMPLEMENT_DYNAMIC(ZorFFInvertParDlg, AMakeParDlg)

ZorFFInvertParDlg::ZorFFInvertParDlg(AUVXFile* file, CWnd* parent) : AMakeParDlg(parent), file_(file) {
  AddPage(&blPage);
  sources.onRow = [this](int row) { SelectRow(row); };
  sources.onApplyAll = [this] { ApplyToAllSources(); };
}

void ZorFFInvertParDlg::SetParameters(std::vector<ZorFFMakeParameters>& records) {
  records_ = &records;
  row_ = 0;
  sources.SetRecords(&records);
  // With no records there is nothing to bind the pages to, and records[0] would not exist.
  if (records.empty()) return;
  AMakeParDlg::SetParameters(records[0]);
  blPage.SetParameters(&records[0].baselines, file_);
}

void ZorFFInvertParDlg::SelectRow(int row) {
  if (!records_ || row < 0 || row >= (int)records_->size() || row == row_) return;
  // Every edit of the pages is already in the record they show.
  row_ = row;
  ZorFFMakeParameters& p = (*records_)[row];
  // The sheet and its pages have to move together; a page left behind would go on editing the
  // previous source.
  params = &p;
  page1.SetParameters(p);
  page3.SetParameters(p);
  blPage.SetParameters(&p.baselines, file_);
}

void ZorFFInvertParDlg::ApplyToAllSources() {
  if (!records_ || row_ < 0 || row_ >= (int)records_->size()) return;
  const ABMakeParameters from = (*records_)[row_];
  for (int k = 0; k < (int)records_->size(); ++k) {
    if (k == row_) continue;
    ZorFFMakeParameters& to = (*records_)[k];
    const int32_t source = to.srcID;
    // Assigns only the ABMakeParameters part, so what ZorFFMakeParameters adds stays with its
    // source. The source number would be overwritten, hence it is saved and restored.
    static_cast<ABMakeParameters&>(to) = from;
    to.srcID = source;
  }
}

// Creates the panel and the table in it at provisional sizes, which OnInitDialog corrects. Returns
// 0 if either window fails.
int ZorFFInvertParDlg::CreateAddControl() {
  if (!panel.Create("", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(0, 0, kPanelWidth, 100), this, IDC_PANEL)) return 0;
  panel.ModifyStyleEx(0, WS_EX_DLGMODALFRAME);
  if (!sources.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(6, 6, kPanelWidth - 6, 94), &panel,
                        IDC_SOURCES))
    return 0;
  if (CWnd* owner = GetParent())
    if (HFONT font = (HFONT)owner->SendMessage(WM_GETFONT)) sources.SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
  return 1;
}

BOOL ZorFFInvertParDlg::OnInitDialog() {
  // Set before the base call, so the room at the left is known while the sheet initialises.
  addMargins.left = kPanelWidth;
  const BOOL result = AMakeParDlg::OnInitDialog();
  const CRect tab = GetTabRect();
  if (panel.GetSafeHwnd()) {
    // The panel ends 4 pixels short of the tab, and the table keeps 6 pixels free on each side: a
    // tab 300 high gives a table 288 high.
    panel.MoveWindow(tab.left - kPanelWidth, tab.top, kPanelWidth - 4, tab.Height());
    if (sources.GetSafeHwnd()) sources.MoveWindow(6, 6, kPanelWidth - 4 - 12, tab.Height() - 12);
  }
  if (sources.GetSafeHwnd()) sources.ReConstruct(sources.getSelectRect());
  return result;
}
