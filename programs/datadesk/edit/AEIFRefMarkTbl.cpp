/*
 * Lets the user mark IFs and pick a reference channel for each, then rewrites a file with the
 * phases of the marked IFs taken relative to that channel. AEIFRefMarkTbl holds the result in
 * marks and references, two arrays with one item per IF; table rows count from 1 and the arrays
 * from 0. RewriteDifferentialPhase takes such a pair of arrays and runs each record through
 * DiffPhaseHooks.
 */
#include "edit/AEIFRefMarkTbl.h"

#include <cmath>

#include <platcore/uihooks.h>
#include <platgui/CComboBox.h>
#include <platgui/CDC.h>

#include "interaction/tables/MarkTableDraw.h"
#include "zid/AUVXComplex.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXVisibility.h"
#include "zid/ZIDTransform.h"

namespace {

CString ChannelText(int k) {
  CString s;
  s.Format("Channel %d", k + 1);
  return s;
}

// Turns the marked IFs of each unflagged record; flagged records are dropped.
class DiffPhaseHooks : public zid::TransformHooks {
public:
  // Keeps references only, so both arrays must outlive the hooks.
  DiffPhaseHooks(const ABitArray& marks, const AArray<int>& refs) : marks_(marks), refs_(refs) {}
  int Init() override { return 1; }
  void ChangeHeader(AUVXHeader&, AUVXFile& in) override {
    // Working relies on these sizes. A file without an IF axis counts as having one IF.
    ifs_ = in.IFs() > 0 ? in.IFs() : 1;
    channels_ = in.channels();
    stokes_ = in.stokes();
  }
  int Working(AUVXGroup& g, AUVXVisibility& vis, AUVXVisibility&, int) override {
    if (g.flags != 0) return 0;
    // Also bounded by both arrays, so IFs beyond the shorter one pass unchanged.
    for (int i = 0; i < ifs_ && i < marks_.count() && i < refs_.count(); ++i) {
      if (!marks_(i)) continue;
      int r = refs_(i);
      // A reference outside the channels leaves this IF as it is.
      if (r < 0 || r >= channels_) continue;
      for (int s = 0; s < stokes_; ++s) {
        // Read before the loop because the loop also turns the reference channel itself. With
        // phases 0.5 (reference) and 1.2 rad the results are 0 and 0.7; reading it again after
        // channel r was turned would subtract 0 from the rest.
        double ref = vis(r, i, s).phase();
        for (int c = 0; c < channels_; ++c) {
          AUVXComplex& v = vis(c, i, s);
          double a = v.ampl(), p = v.phase() - ref;
          v.re = (float)(a * std::cos(p));
          v.im = (float)(a * std::sin(p));
        }
      }
    }
    return 1;
  }

private:
  const ABitArray& marks_;
  const AArray<int>& refs_;
  int ifs_ = 1, channels_ = 0, stokes_ = 0;
};

}  // namespace

void AEIFRefMarkTbl::SetParameters(AUVXFile* file) {
  // A null file still gives one row, but with no channels to choose from.
  int n = file && file->IFs() > 0 ? file->IFs() : 1;
  channels = file ? file->channels() : 0;
  marks.reSize(n);
  marktables::SetAllBits(marks, 1);
  references.Free();
  // Zero is the first channel, shown as "Channel 1".
  references.GrowBy(n).ZeroInit();
  ATableColumn cols[3] = {{0, cfUnits}, {7, cfUnits}, {12, cfUnits | 0x808}};
  setColumnPar(cols, 3);
  setRows(n);
  setOptions(15);
  SetCellHeaderUnit(11);
  ASelectRect first{1, 1, 1, 1};
  SetSelectRect(first);
}

CString AEIFRefMarkTbl::hdrCellAsStr(int row, int col, void*) {
  if (row != 0) return CString();
  if (col == 1) return "IF #";
  if (col == 2) return "Reference";
  return CString();
}

CString AEIFRefMarkTbl::cellAsStr(int row, int col, void*) {
  if (row < 1 || row > references.count()) return CString();
  if (col == 1) {
    CString s;
    s.Format("%d", row);
    return s;
  }
  if (col == 2) return ChannelText(references(row - 1));
  return CString();
}

void AEIFRefMarkTbl::changeCell(int row, int col) {
  // Only the IF column toggles the mark; the reference column is changed through its combo box.
  if (col != 1 || row < 1 || row > marks.count()) return;
  marks(row - 1, !marks(row - 1));
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // The whole row is repainted, since the text colour of the reference column depends on the mark.
  CRect r = cellRect(row, 1);
  r.left = client.left;
  r.right = client.right;
  InvalidateRect(&r, FALSE);
}

// A reference can be chosen only for a marked IF, as unmarked ones are not converted.
int AEIFRefMarkTbl::isEnableAutoComboBox(int row, int) {
  return row >= 1 && row <= marks.count() && marks(row - 1) ? 1 : 0;
}

void AEIFRefMarkTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  AMarkTable::drawHeaderCell(dc, rect, row, col);
  marktables::DrawCentred(dc, rect, hdrCellAsStr(row, col, nullptr));
}

void AEIFRefMarkTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  AMarkTable::drawCell(dc, rect, row, col, state);
  if (row < 1 || row > marks.count()) return;
  bool marked = marks(row - 1) != 0;
  if (col == 1) {
    DrawMarkImage(dc, rect, marked ? imMarked : imUnmarked, 5, 0);
    CRect text = rect;
    // Keeps the centred number clear of the mark image on the left.
    text.left += 26;
    marktables::DrawCentred(dc, text, cellAsStr(row, col, nullptr));
    return;
  }
  if (!marked) dc.SetTextColor(GetSysColor((state & csSelected) ? COLOR_INACTIVECAPTIONTEXT : COLOR_GRAYTEXT));
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}

int AEIFRefMarkTbl::FillComboBox(CComboBox* list, int row, int) {
  if (!list || row < 1 || row > references.count()) return 0;
  // The list index is taken as the channel number both here and in getFromComboBox, so the list
  // has to keep this order.
  for (int c = 0; c < channels; ++c) list->AddString(ChannelText(c));
  list->SetCurSel(references(row - 1));
  return 1;
}

int AEIFRefMarkTbl::getFromComboBox(CComboBox* list, int row, int) {
  if (!list || row < 1 || row > references.count()) return 1;
  int k = list->GetCurSel();
  // Without a selection GetCurSel gives a negative index, and the old reference stays.
  if (k >= 0 && k < channels) references(row - 1) = k;
  return 1;
}

void AEIFRefMarkTbl::Repaint() {
  if (m_hWnd) Invalidate(FALSE);
}

int AEIFRefMarkTbl::cmMark(int mark) {
  ASelectRect s = NormalSelection();
  // The selection can reach past the IF rows, so each row is checked before it becomes an index.
  for (int r = s.anchorRow; r <= s.endRow; ++r)
    if (r >= 1 && r <= marks.count()) marks(r - 1, mark);
  Repaint();
  return 1;
}

int AEIFRefMarkTbl::cmMarkAll(int mark) {
  marktables::SetAllBits(marks, mark);
  Repaint();
  return 1;
}

// ---- the dialog
AEIFRefMarkDlg::AEIFRefMarkDlg(AUVXFile* file, CWnd* parent) : CDialog((UINT)IDD, parent) {
  table.SetParameters(file);
}

BOOL AEIFRefMarkDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  table.UpDateControl("", this, IDC_REF_TABLE, WS_CHILD | WS_BORDER);
  return TRUE;
}

void AEIFRefMarkDlg::OnOK() {
  // With no IF marked the dialog stays open, as there would be nothing to convert.
  if (table.marks.GetMarks() < 1) {
    CString s;
    s.LoadString(IDS_MUST_SELECT_IFS);
    AfxMessageBox(s, MB_OK);
    return;
  }
  CDialog::OnOK();
}

// ---- the rewrite
int RewriteDifferentialPhase(const CString& input, const CString& output, const ABitArray& marks,
                             const AArray<int>& references, CProgressCtrl* progress) {
  // At least two channels are needed: a single channel could only be its own reference, and its
  // phase would become 0.
  auto check = [](AUVXFile& in) { return in.channels() >= 2 ? 1 : 0; };
  return zid::RewriteThrough(input, output, 0, 0, check, [&](AUVXFile& in, AUVXFile& out) {
    DiffPhaseHooks hooks(marks, references);
    return zid::RunTransform(in, out, progress, hooks);
  });
}
