/*
 * Edits the settings of a frequency view and draws the chosen records with them. AEFqViewParDlg
 * works on the caller's AFqViewChoice through a pointer: OnInitDialog fills the controls from it,
 * ApplyEnabling keeps the fit controls in step with the lists, and OnOK checks the input and
 * writes it back. AEFQVIEWDLG keeps a copy of the choice, and its constructor has Build make the
 * graphs before the dialog's window exists; OnInitDialog then attaches the graph window and fills
 * the page list. The band is in MHz in the choice but in Hz in the graph dialog.
 */
#include "edit/AEFqViewDlgs.h"

#include <cmath>

#include <platcore/uihooks.h>
#include <platgui/winapi.h>

#include "axes/A2DAxisMulti.h"
#include "foundation/ABitArray.h"
#include "foundation/Convert.h"
#include "numerics/AAproximation.h"
#include "zid/ABaseLine.h"
#include "zid/AStokesMix.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXFreqs.h"
#include "zid/AUVXStokes.h"
#include "zid/AUVXVisibility.h"

namespace {

// The list index is stored as the choice's part and compared with the kFq constants, so the order
// here has to match their values.
const char* const kParts[] = {"Real part", "Imaginary part", "Amplitude", "Phase", "Re. + Im.", "Ampl. + Phase"};
// "Gauss" is computed as the power law.
const char* const kTypes[] = {"power law", "Gauss (as power law)", "Chebyshev"};

int ReadDouble(CWnd* dlg, int id, double& v) {
  CString s;
  dlg->GetDlgItemText(id, s);
  return strToVal(s, v);
}

CString G(double v) {
  CString s;
  s.Format("%g", v);
  return s;
}

}  // namespace

// ---- "Frequency editing"
AEFqViewParDlg::AEFqViewParDlg(AFqViewChoice* choice, AUVXFreqs* freqs, ABitArray* mask, ABaseLine* baselines,
                               AUVXAntenns* antennas, AUVXStokes* stokes, CWnd* parent)
    : CDialog((UINT)IDD, parent), choice_(choice), freqs_(freqs), mask_(mask), baselines_(baselines),
      antennas_(antennas), stokes_(stokes) {
  channelTable.SetParameters(freqs_, mask_);
  baselineSelector.SetParameters(baselines_, antennas_);
  // Sets the choice's view band from the channels and their mask, so the dialog opens with this
  // band and not with one left from an earlier use. choice_ itself must not be null.
  if (freqs_ && mask_) AutoViewBand(*freqs_, *mask_, choice_->minMHz, choice_->maxMHz);
}

BOOL AEFqViewParDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  channelTable.SetScrollMode(1);
  channelTable.UpDateControl("", this, IDC_FQ_CHANNELS, WS_CHILD | WS_BORDER);
  baselineSelector.UpDateControl("", this, IDC_FQ_BASELINES, WS_CHILD | WS_GROUP | WS_TABSTOP);
  const int n = stokes_ ? stokes_->count() : 0;
  // Items are added in index order, because the selected list index is used directly as the Stokes
  // index.
  for (int k = 0; k < n; ++k)
    SendDlgItemMessage(IDC_FQ_STOKES, CB_ADDSTRING, 0, (LPARAM)(LPCSTR)AStokesItem(k, (*stokes_)(k)).asString());
  // A choice kept from a file with more products is pulled back to the last one: index 3 with two
  // products becomes 1, and with none it becomes 0.
  if (choice_->stokes >= n) choice_->stokes = n > 0 ? n - 1 : 0;
  SendDlgItemMessage(IDC_FQ_STOKES, CB_SETCURSEL, (WPARAM)choice_->stokes);
  for (const char* p : kParts) SendDlgItemMessage(IDC_FQ_PART, CB_ADDSTRING, 0, (LPARAM)p);
  SendDlgItemMessage(IDC_FQ_PART, CB_SETCURSEL, (WPARAM)choice_->part);
  for (const char* t : kTypes) SendDlgItemMessage(IDC_FQ_TYPE, CB_ADDSTRING, 0, (LPARAM)t);
  SendDlgItemMessage(IDC_FQ_TYPE, CB_SETCURSEL, (WPARAM)choice_->aprType);
  CheckDlgButton(IDC_FQ_SNR, choice_->snr ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_FQ_APPROX, choice_->approximate ? BST_CHECKED : BST_UNCHECKED);
  CString degree;
  degree.Format("%d", choice_->degree);
  SetDlgItemText(IDC_FQ_DEGREE, degree);
  SetDlgItemText(IDC_FQ_MIN, G(choice_->minMHz));
  SetDlgItemText(IDC_FQ_MAX, G(choice_->maxMHz));
  SetDlgItemText(IDC_FQ_VALID_START, dateTimeToStr(choice_->validStart, -1));
  SetDlgItemText(IDC_FQ_VALID_STOP, dateTimeToStr(choice_->validStop, -1));
  SetDlgItemText(IDC_FQ_START, dateTimeToStr(choice_->start, -1));
  SetDlgItemText(IDC_FQ_STOP, dateTimeToStr(choice_->stop, -1));
  ApplyEnabling();
  return TRUE;
}

void AEFqViewParDlg::ApplyEnabling() {
  const int part = (int)SendDlgItemMessage(IDC_FQ_PART, CB_GETCURSEL);
  // A fit is offered only where an amplitude is drawn. Amplitude with the box checked and type 2,
  // Chebyshev, enables everything; the power law leaves the degree grey, and Phase greys the check
  // box too.
  const bool can = part == kFqAmpl || part == kFqAmplPhase;
  const bool on = can && IsDlgButtonChecked(IDC_FQ_APPROX) == BST_CHECKED;
  const bool poly = on && SendDlgItemMessage(IDC_FQ_TYPE, CB_GETCURSEL) == 2;
  auto enable = [this](int id, bool e) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(e);
  };
  enable(IDC_FQ_APPROX, can);
  enable(IDC_FQ_TYPE, on);
  enable(IDC_FQ_DEGREE_LABEL, poly);
  enable(IDC_FQ_DEGREE, poly);
}

void AEFqViewParDlg::OnAuto() {
  double lo, hi;
  // On failure the two edits keep their text. The band goes only into the controls here; OnOK
  // checks it and stores it.
  if (!freqs_ || !mask_ || !AutoViewBand(*freqs_, *mask_, lo, hi)) return;
  SetDlgItemText(IDC_FQ_MIN, G(lo));
  SetDlgItemText(IDC_FQ_MAX, G(hi));
}

BOOL AEFqViewParDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // Falls through to the base class after updating the controls, so the normal handling of the
  // notification still runs.
  if ((id == IDC_FQ_PART || id == IDC_FQ_TYPE) && code == CBN_SELCHANGE) ApplyEnabling();
  if (id == IDC_FQ_APPROX && code == BN_CLICKED) ApplyEnabling();
  if (id == IDC_FQ_AUTO && code == BN_CLICKED) {
    OnAuto();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

int AEFqViewParDlg::Refuse(const CString& message, int edit) {
  AfxMessageBox(message, MB_OK);
  if (CWnd* w = GetDlgItem(edit)) {
    w->SetFocus();
    SendDlgItemMessage(edit, EM_SETSEL, 0, -1);
  }
  return 0;
}

void AEFqViewParDlg::OnOK() {
  // The part, Stokes product, S/N flag, fit flag and degree are stored before the checks, so they
  // stay changed even when the input is refused below. The times, band and fit type are stored
  // together after the last check.
  choice_->part = (int)SendDlgItemMessage(IDC_FQ_PART, CB_GETCURSEL);
  // CB_GETCURSEL gives -1 without a selection, which would be no valid index; it becomes 0.
  choice_->stokes = std::max(0, (int)SendDlgItemMessage(IDC_FQ_STOKES, CB_GETCURSEL));
  choice_->snr = IsDlgButtonChecked(IDC_FQ_SNR) == BST_CHECKED;
  choice_->approximate = IsDlgButtonChecked(IDC_FQ_APPROX) == BST_CHECKED;
  double degree = choice_->degree;
  // A degree that cannot be read or lies outside 3 to 30 is ignored without a message and the old
  // one stays. Fractions are cut: 7.8 becomes 7.
  if (ReadDouble(this, IDC_FQ_DEGREE, degree) && degree >= 3 && degree <= 30) choice_->degree = (int)degree;
  if (!mask_ || mask_->GetMarks() < 1) {
    AfxMessageBox("Not selected frequency.", MB_OK);
    return;
  }
  if (!baselineSelector.IsValidClose(1)) return;
  CString text;
  double start, stop;
  GetDlgItemText(IDC_FQ_START, text);
  if (!strToTime(text, start)) {
    Refuse("Invalid time format", IDC_FQ_START);
    return;
  }
  GetDlgItemText(IDC_FQ_STOP, text);
  if (!strToTime(text, stop)) {
    Refuse("Invalid time format", IDC_FQ_STOP);
    return;
  }
  // Both ends of the valid range are allowed, and a stop equal to the start passes the check
  // below.
  if (start < choice_->validStart || start > choice_->validStop) {
    Refuse("Start time invalid range", IDC_FQ_START);
    return;
  }
  if (stop > choice_->validStop || stop < start) {
    Refuse("Stop time invalid range", IDC_FQ_STOP);
    return;
  }
  double minMHz, maxMHz;
  if (!ReadDouble(this, IDC_FQ_MIN, minMHz) || !ReadDouble(this, IDC_FQ_MAX, maxMHz)) {
    Refuse("Min. view frequency is invalid range", IDC_FQ_MIN);
    return;
  }
  // Hz to MHz. The channels may run downwards in frequency, so the first and last are put in order
  // afterwards.
  double f1 = freqs_ && freqs_->freqs() > 0 ? (*freqs_)(0) * 1e-6 : 0;
  double f2 = freqs_ && freqs_->freqs() > 0 ? (*freqs_)(freqs_->freqs() - 1) * 1e-6 : 0;
  const double fmin = std::min(f1, f2), fmax = std::max(f1, f2);
  // Allows a tenth of the channel span beyond each end, widened to whole MHz: channels from 1400
  // to 1416 give 1398.4 and 1417.6, hence the limits 1398 and 1418. Without channels both limits
  // are 0.
  const double lo = std::trunc(fmin - 0.1 * (fmax - fmin)), hi = std::trunc(fmax + 0.1 * (fmax - fmin) + 0.9);
  if (minMHz < lo || minMHz > hi) {
    CString s;
    // Shows the refused value with both limits before the general message, since that one does not
    // name the range.
    s.Format("%.5E %.5E %.5E", minMHz, lo, hi);
    AfxMessageBox(s, MB_OK);
    Refuse("Min. view frequency is invalid range", IDC_FQ_MIN);
    return;
  }
  if (maxMHz > hi || maxMHz < minMHz) {
    Refuse("Max. view frequency is invalid range", IDC_FQ_MAX);
    return;
  }
  choice_->start = start;
  choice_->stop = stop;
  choice_->minMHz = minMHz;
  choice_->maxMHz = maxMHz;
  choice_->aprType = std::max(0, (int)SendDlgItemMessage(IDC_FQ_TYPE, CB_GETCURSEL));
  CDialog::OnOK();
}

// ---- "Frequency graph"
AEFQVIEWDLG::AEFQVIEWDLG(const AArray<int>& records, AUVXFile* file, const ABitArray* mask, const AUVXFreqs* freqs,
                         const AFqViewChoice& choice, const double band[2], CWnd* parent)
    : CDialog((UINT)IDD, parent), records_(records), file_(file), mask_(mask), freqs_(freqs), choice_(choice) {
  // The band has to be copied before Build, which passes band_ to each graph. The file, mask and
  // frequencies are kept as pointers and must outlive the dialog.
  band_[0] = band[0];
  band_[1] = band[1];
  Build();
}

void AEFQVIEWDLG::Build() {
  const bool two = choice_.part == kFqReIm || choice_.part == kFqAmplPhase;
  auto* axis = new A2DAxisMulti(1, 1, nullptr, two ? 1 : 5);
  axis->setPageItems(1);
  // For the paired parts this is the first of the two quantities. The second is drawn as first +
  // 1, so the constants for real and imaginary, and for amplitude and phase, must stay adjacent.
  const int first = choice_.part == kFqReIm ? kFqReal : (choice_.part == kFqAmplPhase ? kFqAmpl : choice_.part);
  for (int k = 0; k < records_.count(); ++k) {
    const int r = records_(k);
    // The graph is not stored here; the axis given to it is its only link to the plot.
    new AFqGraph(axis, 0, file_, mask_, freqs_, choice_.stokes, first, choice_.snr, r, band_);
    // The fit belongs to the amplitude, so it is also made for amplitude with phase. mask_ and
    // freqs_ must not be null on this path. A record that cannot be loaded, or a null fit, just
    // adds no curve.
    if (choice_.approximate && first == kFqAmpl && file_) {
      AUVXVisibility vis(*file_);
      if (file_->SeekUVVis(r) && vis.load(*file_))
        if (ABAproximation* fit = FitFreqRecord(vis, *mask_, choice_.stokes, choice_.snr, *freqs_, band_[0],
                                                choice_.aprType, choice_.degree))
          new AFqAprGraph(axis, fit, choice_.aprType);
    }
    if (two) new AFqGraph(axis, 1, file_, mask_, freqs_, choice_.stokes, first + 1, choice_.snr, r, band_);
  }
  CString x = "Frequency [%sHz]. Start frequency ";
  // Cuts the frequency down to steps of 0.01 MHz: 1420405750 Hz gives floor(142040.575) = 142040
  // and so 1420.4 MHz.
  x += valToStr(std::floor(band_[0] * 1e-4) * 0.01) + "MHz";
  axis->setNameOX(x);
  static const char* const kY[] = {"Re. part [%sUnit]", "Im. part [%sUnit]", "Amplitude [%sUnit]", "Phase ~[\xB0]"};
  // The single parts index kY directly, in the same order as the first four of kParts; the clamp
  // keeps an odd value inside the array.
  axis->setNameOY(two ? CString(" [%sUnit]") : CString(kY[std::min(std::max(choice_.part, 0), 3)]));
  graphWnd.SetAxis(axis);
}

BOOL AEFQVIEWDLG::OnInitDialog() {
  CDialog::OnInitDialog();
  graphWnd.UpDateControl("", this, IDC_FQ_GRAPH, WS_CHILD | WS_GROUP | WS_TABSTOP | WS_VSCROLL);
  // Pages count from 1 and list items from 0, so item 0 is page 1 and OnCommand adds 1 to the
  // selection.
  for (int p = 1; p <= graphWnd.GetPages(nullptr); ++p) {
    CString s;
    s.Format("%d", p);
    SendDlgItemMessage(IDC_FQ_PAGE, CB_ADDSTRING, 0, (LPARAM)(LPCSTR)s);
  }
  SendDlgItemMessage(IDC_FQ_PAGE, CB_SETCURSEL, 0);
  graphWnd.ShowPage(1);
  return TRUE;
}

BOOL AEFQVIEWDLG::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_FQ_PAGE && HIWORD(wParam) == CBN_SELCHANGE) {
    graphWnd.ShowPage((int)SendDlgItemMessage(IDC_FQ_PAGE, CB_GETCURSEL) + 1);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}
