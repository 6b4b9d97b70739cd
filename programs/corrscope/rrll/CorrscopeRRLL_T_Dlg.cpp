/*
 * Lets the user choose what the reader averages and how the result is plotted. Prepare must run
 * before the dialog is shown, because OnInitDialog fills the controls from the defaults it sets.
 * ReadControls checks the entries and copies them to the reader, StartRead hands over the IF marks
 * and starts the base class's read, and MakeAxis builds the graph's axis from the results with the
 * same marks.
 */
#include "rrll/CorrscopeRRLL_T_Dlg.h"

#include <algorithm>

#include <platgui/commctrl.h>
#include <platgui/winapi.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXVisibility.h>

#include "res/resource.h"
#include "rrll/ARRLL_T_Graph.h"

namespace {
// The position in the list is the stored visType, which MakeRRLLAxis interprets, so the order must
// match the numbers there. The same holds for kXAxes and RRLLAxisX.
const char* const kRRLLVisTypes[] = {"Amplitude", "Phase", "Phase+Ampl", "Real part", "Imag part", "Weight"};
const char* const kXAxes[] = {"Time", "U", "V", "R"};

// Gives -1 when nothing is selected; ReadControls raises that to 0 before storing it.
int comboSel(HWND h, int id) { return (int)::SendDlgItemMessage(h, id, CB_GETCURSEL, 0, 0); }
}  // namespace

BEGIN_MESSAGE_MAP(CorrscopeRRLL_T_Dlg, CorrscopeReaderDlg<ARRLL_T_Reader>)
  ON_BN_CLICKED(IDC_RL_SET, OnSetTime)
END_MESSAGE_MAP()

CorrscopeRRLL_T_Dlg::CorrscopeRRLL_T_Dlg(CWnd* parent)
    : CorrscopeReaderDlg((UINT)IDD, parent, IDC_RL_INTERVAL, IDC_RL_PROGRESS) {}

CorrscopeRRLL_T_Dlg::~CorrscopeRRLL_T_Dlg() = default;

void CorrscopeRRLL_T_Dlg::Prepare(AUVXFile& file, int source, const ABaseLine& baselines,
                                  const AUVXAntenns& an) {
  PrepareRead(file, source, baselines, an);
  fq.Init(file, source);
  // The reader keeps a pointer to this dialog's own table, so it must not be used after the dialog
  // is gone.
  reader.fq = &fq;
  AUVXVisibility vis(file);
  channels = vis.channels();
  reader.firstChannel = 1;
  reader.lastChannel = channels;
  reader.xProduct = 1;
  reader.yProduct = 0;
  reader.sumRatio = 0;
  visType = 0;
  xAxis = 0;
  // At least one IF is kept, just as the reader counts a file without an IF number as having one.
  IFMarks.reSize(std::max(1, (int)vis.IFs()));
  IFMarks = 1;
}

// Products count from 1 while the list counts from 0. The constant, a number out of range and a
// missing list all give 0.
int CorrscopeRRLL_T_Dlg::ProductCode(int p) const {
  return stokes && p >= 1 && p <= stokes->count() ? (*stokes)(p - 1) : 0;
}

BOOL CorrscopeRRLL_T_Dlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The placeholders' rectangles are taken first, because the real tables are then created at
  // these places under the same ids.
  const CRect bl = TakePlace(IDC_RL_BASELINES), ifs = TakePlace(IDC_RL_IFS);
  CreateBaselines(bl, IDC_RL_BASELINES);
  IFTbl_.SetFqTable(&fq, 1);
  IFTbl_.CreateEx(0, nullptr, "IF", WS_CHILD | WS_VISIBLE | WS_BORDER, ifs, this, IDC_RL_IFS);
  InitReadControls();
  // The constant "1" goes in first, so the position in the list equals the product number: 0 is
  // the constant and p is product p. Sorting or leaving out entries would break both the selection
  // set below and the one read back in ReadControls.
  for (int id : {IDC_RL_X, IDC_RL_Y}) {
    ::SendDlgItemMessage(m_hWnd, id, CB_ADDSTRING, 0, (LPARAM) "1");
    for (int p = 1; stokes && p <= stokes->count(); ++p) {
      const int code = ProductCode(p);
      // other products than the four polarisation ones keep their place under their own label
      const CString label = code >= -4 && code <= -1 ? RRLLLabel(code) : CString(AStokesItem(p - 1, code).asString());
      ::SendDlgItemMessage(m_hWnd, id, CB_ADDSTRING, 0, (LPARAM)(const char*)label);
    }
  }
  ::SendDlgItemMessage(m_hWnd, IDC_RL_X, CB_SETCURSEL, (WPARAM)reader.xProduct, 0);
  ::SendDlgItemMessage(m_hWnd, IDC_RL_Y, CB_SETCURSEL, (WPARAM)reader.yProduct, 0);
  for (const char* s : kRRLLVisTypes) ::SendDlgItemMessage(m_hWnd, IDC_RL_VISTYPE, CB_ADDSTRING, 0, (LPARAM)s);
  ::SendDlgItemMessage(m_hWnd, IDC_RL_VISTYPE, CB_SETCURSEL, (WPARAM)visType, 0);
  for (const char* s : kXAxes) ::SendDlgItemMessage(m_hWnd, IDC_RL_XAXIS, CB_ADDSTRING, 0, (LPARAM)s);
  ::SendDlgItemMessage(m_hWnd, IDC_RL_XAXIS, CB_SETCURSEL, (WPARAM)xAxis, 0);
  CheckDlgButton(IDC_RL_SUM, reader.sumRatio ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemInt(IDC_RL_CH_FROM, reader.firstChannel);
  SetDlgItemInt(IDC_RL_CH_TO, reader.lastChannel);
  return TRUE;
}

CString CorrscopeRRLL_T_Dlg::ReadControls() {
  const int x = comboSel(m_hWnd, IDC_RL_X), y = comboSel(m_hWnd, IDC_RL_Y);
  const int first = (int)GetDlgItemInt(IDC_RL_CH_FROM, nullptr, TRUE);
  const int last = (int)GetDlgItemInt(IDC_RL_CH_TO, nullptr, TRUE);
  const int sum = IsDlgButtonChecked(IDC_RL_SUM) == BST_CHECKED ? 1 : 0;
  // Equal choices are refused, since a product over itself is 1 everywhere; two empty selections
  // are caught here as well.
  if (x == y) return "Change stokes selection";
  const ABitArray& marks = IFTbl_.Marks();
  IFMarks = 0;
  int marked = 0;
  for (int i = 0; i < IFMarks.count() && i < marks.count(); ++i)
    if (marks(i)) IFMarks(i, 1), ++marked;
  if (!marked) return "Not found selected IF";
  // GetDlgItemInt gives 0 for text that is not a number, so such an entry fails the first test.
  if (first < 1 || first > last || last > channels) return "Invalid channel parameter";
  // The reader's fields are written only after all checks have passed, so a refused entry leaves
  // them as they were. IFMarks has already taken the new marks by then.
  reader.xProduct = std::max(0, x);
  reader.yProduct = std::max(0, y);
  reader.firstChannel = first;
  reader.lastChannel = last;
  reader.sumRatio = sum;
  visType = std::max(0, comboSel(m_hWnd, IDC_RL_VISTYPE));
  xAxis = std::max(0, comboSel(m_hWnd, IDC_RL_XAXIS));
  return CString();
}

void CorrscopeRRLL_T_Dlg::StartRead() {
  // The pointer has to be set before the base class starts reading, because without it the reader
  // creates no arrays.
  reader.IFs = &IFMarks;
  CorrscopeReaderDlg::StartRead();
}

A2DAxisMultiCorrscope* CorrscopeRRLL_T_Dlg::MakeAxis(const CString& source) const {
  // The count of marks is the size of a baseline's group in the results: 3 baselines with 2 marked
  // IFs give 6 arrays in groups of 2. IFMarks must therefore not change between the read and this
  // call.
  int marked = 0;
  for (int i = 0; i < IFMarks.count(); ++i) marked += IFMarks(i) ? 1 : 0;
  return MakeRRLLAxis(reader.results, marked, visType, xAxis, source, ProductCode(reader.xProduct),
                      ProductCode(reader.yProduct));
}
