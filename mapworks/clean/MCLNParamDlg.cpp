/*
 * Edits the multi-scale CLEAN settings. SetMSParameters copies the caller's record into members
 * and keeps a pointer to it, so the record must outlive the dialog's use; DoDataExchange moves the
 * members to and from the controls, and OnOK writes them back. The members hold scales in pixels
 * whatever unit is shown: ScalesText multiplies by the unit's factor and ReadScales divides by it.
 */
#include "clean/MCLNParamDlg.h"

#include <interaction/dialogs/DlgItems.h>
#include <sstream>

#include <foundation/Convert.h>
#include <platgui/CComboBox.h>

IMPLEMENT_DYNCREATE(MCLNParamDlg, ACLNParamDlg)

BEGIN_MESSAGE_MAP(MCLNParamDlg, ACLNParamDlg)
  ON_CBN_SELCHANGE(IDC_UNIT, OnChangeScaleUnits)
END_MESSAGE_MAP()

MCLNParamDlg::MCLNParamDlg() : ACLNParamDlg(nullptr, IDD) {}

MCLNParamDlg::MCLNParamDlg(CWnd* parent, UINT templateId) : ACLNParamDlg(parent, templateId) {}

void MCLNParamDlg::SetMSParameters(MCLNSelectParameters& rec, double px, double py) {
  record = &rec;
  beta = rec.beta;
  scales = rec.scales;
  flags = rec.flags;
  pixelX = px;
  pixelY = py;
  ACLNParamDlg::SetParameters(rec);
}

double MCLNParamDlg::UnitFactor(int unit) const {
  switch (unit) {
    case kPixels: return 1;
    // The larger pixel side serves both axes: with pixels of 0.5 by 0.25, a scale of 4 shows as 2.
    case kArcsec: return std::max(pixelX, pixelY);
    case kMilliArcsec: return std::max(1000 * pixelX, 1000 * pixelY);
    default: return 0;
  }
}

CString MCLNParamDlg::ScalesText(const std::vector<double>& list, double factor) {
  if (list.size() == 1 && list[0] < 0) return "auto";
  std::ostringstream s;
  for (size_t i = 0; i < list.size(); ++i) s << (i ? "," : "") << list[i] * factor;
  return CString(s.str().c_str());
}

std::vector<double> MCLNParamDlg::ReadScales(const CString& text, double factor) {
  CString t = text;
  t.Trim();
  if (t == "auto") return {-1};
  std::vector<double> out;
  int start = 0;
  for (;;) {
    int comma = t.Find(',', start);
    CString piece = comma < 0 ? t.Mid(start) : t.Mid(start, comma - start);
    double v = 0;
    // A factor of 0, from an unknown unit, gives the empty list before anything is divided by it.
    if (!IsSimpleFloatParse(piece, v) || !(factor > 0)) return {};
    out.push_back(v / factor);
    if (comma < 0) break;
    start = comma + 1;
  }
  return out;
}

CString MCLNParamDlg::ScalesError(const std::vector<double>& list) {
  if (list.empty())
    return "Numbers separated by commas are needed, for example `0.0,1.5,2,3`, or write `auto`";
  // One negative value alone is the automatic marker, whatever its size; in a longer list it is
  // refused below.
  if (list.size() == 1 && list[0] < 0) return "";
  if (list.size() > 10) return "At most 10 scales at a time are supported, for speed.";
  for (double v : list)
    if (v < 0) return "Non-negative real numbers are needed";
  for (double v : list)
    if (v == 0) return "";
  return "The zero scale must be among the scales";
}

void MCLNParamDlg::DoDataExchange(CDataExchange* pDX) {
  ACLNParamDlg::DoDataExchange(pDX);
  // After a failure the exchange stops, so one bad field gives one message and the scales stay as
  // they were.
  if (pDX->m_bFailed) return;
  DDX_Text(pDX, IDC_BETA, beta);
  DDV_MinMaxDouble(pDX, beta, 0, 1);
  if (pDX->m_bFailed) return;
  const double factor = UnitFactor(unitIndex);
  if (factor == 0) {
    AfxMessageBox("Unknown unit!", MB_ICONWARNING);
    pDX->PrepareCtrl(IDC_UNIT);
    pDX->Fail();
    return;
  }
  if (!pDX->m_bSaveAndValidate) {
    SetDlgItemText(IDC_SCALES, ScalesText(scales, factor));
    return;
  }
  pDX->PrepareCtrl(IDC_SCALES);
  CString text;
  GetDlgItemText(IDC_SCALES, text);
  std::vector<double> list = ReadScales(text, factor);
  CString error = ScalesError(list);
  if (!error.IsEmpty()) {
    AfxMessageBox(error, MB_ICONWARNING);
    pDX->Fail();
    return;
  }
  scales = list;
}

BOOL MCLNParamDlg::OnInitDialog() {
  using namespace dlgitem;
  FillItems(this, IDC_SCALES, {"auto", "0", "0,1,2,4,8,16,32", "0,1,8,27,64,125"});
  // The order of the items matters: their positions are the unit constants here, and the numbers
  // OnOK tests in the boxes below.
  FillItems(this, IDC_UNIT, {"px", "as", "mas"});
  FillItems(this, IDC_MODE, {"wsclean", "casa", "qel"});
  FillItems(this, IDC_ADAPTIVE_GAIN, {"wsclean", "casa"});
  FillItems(this, IDC_TRUNCATION, {"wsclean", "casa"});
  ACLNParamDlg::OnInitDialog();
  // kCasaMode is two bits and both must be set: 0x10 alone selects wsclean, while 0x230 selects
  // casa because that test comes first.
  SetSel(this, IDC_MODE, (flags & kCasaMode) == kCasaMode ? 1 : (flags & kQelMode) ? 2 : 0);
  SetSel(this, IDC_ADAPTIVE_GAIN, (flags & kCasaGain) ? 1 : 0);
  SetSel(this, IDC_TRUNCATION, (flags & kCasaTruncation) ? 1 : 0);
  SetSel(this, IDC_UNIT, kPixels);
  unitIndex = kPixels;
  return TRUE;
}

void MCLNParamDlg::OnChangeScaleUnits() {
  const int k = dlgitem::Sel(this, IDC_UNIT);
  if (k < 0 || k == unitIndex) return;
  // The list as it stands, read in the old unit, shown in the new one.
  CString text;
  GetDlgItemText(IDC_SCALES, text);
  std::vector<double> list = ReadScales(text, UnitFactor(unitIndex));
  // Unreadable text leaves the last good list, which then replaces it on the screen. The rules of
  // ScalesError are not applied here but wait for DoDataExchange.
  if (!list.empty()) scales = list;
  unitIndex = k;
  const double factor = UnitFactor(k);
  if (factor == 0) {
    AfxMessageBox("Unknown unit!", MB_ICONWARNING);
    return;
  }
  SetDlgItemText(IDC_SCALES, ScalesText(scales, factor));
}

void MCLNParamDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (!record) {
    ACLNParamDlg::OnOK();
    return;
  }
  record->beta = beta;
  record->scales = scales;
  ACLNParamDlg::OnOK();
  auto sel = [this](int id) { return dlgitem::Sel(this, id); };
  int32_t bits = 0;
  const int mode = sel(IDC_MODE);
  if (mode == 1) bits |= kCasaMode;
  if (mode == 2) bits |= kQelMode;
  if (sel(IDC_ADAPTIVE_GAIN) == 1) bits |= kCasaGain;
  if (sel(IDC_TRUNCATION) == 1) bits |= kCasaTruncation;
  // Only the bits of these three boxes are replaced; the others stay as the record holds them
  // after the base's OnOK. With casa chosen as mode alone, 0x201 becomes 0x31.
  record->flags = (record->flags & ~(kCasaMode | kQelMode | kCasaGain | kCasaTruncation)) | bits;
}

void MCLNParamDlg::ReSizeChilds(int dx, int dy) {
  ACLNParamDlg::ReSizeChilds(dx, dy);
  for (int id : {(int)IDC_SCALES, (int)IDC_BETA, (int)IDC_MODE, (int)IDC_ADAPTIVE_GAIN, (int)IDC_TRUNCATION,
                 (int)IDC_UNIT, 12344, 12343, 12342, 12341, 12340})
    if (!MoveChild(id, 0, dy)) {
      CString t;
      t.Format("Element %d not found!", id);
      AfxMessageBox(t, MB_ICONWARNING);
    }
}
