/*
 * Runs a two-term CLEAN on the worker. Working checks the inputs, clears the component maps, finds
 * the first peak and then repeats one step at the current peak. Each step fits both components,
 * subtracts their beams from both residuals and finds the next peak in that same pass. The
 * residual maps are changed in place.
 */
#include "clean/ANewCleanDlg.h"

#include <atomic>
#include <cmath>

#include <colour/HLS.h>
#include <foundation/Convert.h>

ANewCleanDlg::ANewCleanDlg(CWnd* parent) : AThreadDialog(IDD, parent) {
  const COLORREF face = HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 70, 0);
  for (AStatic* s : {&iterationText, &epsilonText, &smallText}) s->SetBkColor(face);
}

ANewCleanDlg::~ANewCleanDlg() = default;

void ANewCleanDlg::DoDataExchange(CDataExchange* pDX) {
  AThreadDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ITERATION, iterationText);
  DDX_Control(pDX, IDC_EPSILON, epsilonText);
  DDX_Control(pDX, IDC_SMALL, smallText);
}

void ANewCleanDlg::ShowIteration(int i, double peak) {
  if (!m_hWnd) return;
  CString t;
  t.Format("%d", i);
  iterationText.SetWindowText(t);
  epsilonText.SetWindowText(valToStr(peak));
  smallText.SetWindowText("0");
}

CString ANewCleanDlg::CheckInputs() const {
  if (!residual0 || !residual1 || !beam0 || !beam1 || !beam2 || !comp0 || !comp1)
    return "Can`t CLEAN: a map or a beam is missing";
  const unsigned rows = residual0->rows(), cols = residual0->columns();
  for (const AMatrix<float>* m : {residual1, comp0, comp1})
    if (m->rows() != rows || m->columns() != cols) return "Can`t CLEAN: the maps differ in size";
  // Must come before the beam test: rows and cols are unsigned, so 0 - 1 would wrap to a huge
  // number.
  if (rows < 1 || cols < 1) return "Can`t CLEAN: the maps are empty";
  const unsigned cr = beam0->rows() / 2, cc = beam0->columns() / 2;
  // For 100 map rows the centre must be at row 99 or beyond, with 100 rows from it on: 199 beam
  // rows pass, 198 fail.
  for (const AMatrix<float>* b : {beam0, beam1, beam2})
    if (cr < rows - 1 || cc < cols - 1 || b->rows() < cr + rows || b->columns() < cc + cols) {
      CString t;
      t.Format("Can`t CLEAN: the beams must be at least %u x %u", 2 * rows - 1, 2 * cols - 1);
      return t;
    }
  const double B0 = (*beam0)(cr, cc), B1 = (*beam1)(cr, cc), B2 = (*beam2)(cr, cc);
  if (B2 * B0 - B1 * B1 == 0 || B2 == 0) return "Can`t CLEAN: the beams' determinant B2*B0 - B1*B1 is 0";
  return "";
}

int ANewCleanDlg::Working() {
  const CString refused = CheckInputs();
  if (!refused.IsEmpty()) {
    AfxMessageBox(refused, MB_OK | MB_ICONSTOP);
    return 0;
  }
  auto stopped = [this] { return std::atomic_ref<int32_t>(stopFlag).load() != 0; };
  AMatrix<float>& r0 = *residual0;
  AMatrix<float>& r1 = *residual1;
  AMatrix<float>& c0m = *comp0;
  AMatrix<float>& c1m = *comp1;
  const int rows = (int)r0.rows(), cols = (int)r0.columns();
  c0m.Zero();
  c1m.Zero();
  const int cr = (int)beam0->rows() / 2, cc = (int)beam0->columns() / 2;
  const double B0 = (*beam0)(cr, cc), B1 = (*beam1)(cr, cc), B2 = (*beam2)(cr, cc);
  const double A = B2 * B0 - B1 * B1;

  double g = -1e38;
  int pr = 0, pc = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const double v = r0(r, c);
      if (v < 0) continue;
      if (v > g) {
        g = v;
        pr = r;
        pc = c;
      }
    }
  // A negative threshold becomes an absolute level and is stored back in the member: -0.001 with a
  // first peak of 2 gives 0.002.
  if (threshold < 0) threshold = std::fabs(threshold) * g;
  if (g <= threshold) return 1;

  for (int l = 0; l < maxIterations; ++l) {
    if (stopped()) return 0;
    const double C0 = c0m(pr, pc), C1 = c1m(pr, pc);
    const double R0 = r0(pr, pc), R1 = r1(pr, pc);
    // Solves B0*d0 + B1*d1 = R0 and B1*d0 + B2*d1 = R1 at the peak and takes the gain's share of
    // d0. With B0 = B2 = 1, B1 = 0.5, R0 = 3, R1 = 0 and gain 0.1, c is C0 + 0.4.
    const double c = gain * (B2 / A * R0 - B1 / A * R1) + C0;
    if (c <= 0) {
      // The intensity component may not go below 0. It drops to 0, and the spectral term alone is
      // fitted to R1 with the removed C0 added back through B1.
      c0m(pr, pc) = 0;
      c1m(pr, pc) = (float)(gain * (R1 / B2 + B1 / B2 * C0) + C1);
    } else {
      c0m(pr, pc) = (float)c;
      c1m(pr, pc) = (float)(gain * (B0 / A * R1 - B1 / A * R0) + C1);
    }
    // Taken from the stored floats, so the subtraction matches what the component maps hold after
    // rounding.
    const double d0 = (double)c0m(pr, pc) - C0, d1 = (double)c1m(pr, pc) - C1;
    // Puts the beam centre on the peak: at r = pr the beam row is cr.
    const int sr = cr - pr, sc = cc - pc;
    // Both subtractions and the next peak in one pass.
    float best = -1e38f;
    int nr = pr, nc = pc;
    for (int r = 0; r < rows; ++r) {
      const float* b0 = &(*beam0)(r + sr, sc);
      const float* b1 = &(*beam1)(r + sr, sc);
      const float* b2 = &(*beam2)(r + sr, sc);
      float* x0 = &r0(r, 0);
      float* x1 = &r1(r, 0);
      const float* k0 = &c0m(r, 0);
      for (int col = 0; col < cols; ++col) {
        x0[col] = (float)(x0[col] - ((double)b1[col] * d1 + (double)b0[col] * d0));
        x1[col] = (float)(x1[col] - ((double)b2[col] * d1 + (double)b1[col] * d0));
        // A negative residual counts only where a component exists, since that component can still
        // be reduced. If no pixel qualifies, best stays at -1e38 and the threshold test ends the
        // loop.
        if (x0[col] > 0 || k0[col] != 0) {
          const float a = std::fabs(x0[col]);
          if (a > best) {
            best = a;
            nr = r;
            nc = col;
          }
        }
      }
    }
    pr = nr;
    pc = nc;
    ShowIteration(l + 1, best);
    if (best <= threshold) break;
  }
  return stopped() ? 0 : 1;
}
