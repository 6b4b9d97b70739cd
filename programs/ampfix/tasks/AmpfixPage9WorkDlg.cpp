/*
 * Derives gains from auto-correlations and applies them to auto-correlations. The interval reader
 * admits only records whose two antennas are the same, Search turns each averaged item into a gain
 * item, and Apply copies the file while those gains are applied to its auto records. m_items is
 * the link, so Search must finish before Apply; cross-correlations pass through the copy
 * unchanged.
 */
#include "tasks/AmpfixPage9WorkDlg.h"

#include <cmath>

#include <interaction/dialogs/AUVXTIntervalPM.h>
#include <platcore/uihooks.h>
#include <windows/AProgress.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXRead.h>

#include "pages/AmpfixPage9.h"
#include "res/resource.h"
#include "tasks/TaskFiles.h"

AUVXTIReadPage9::AUVXTIReadPage9(AUVXRead* reader, double start, double end, double length)
    : AUVXTIRead(reader, start, end, length, 1) {}

void AUVXTIReadPage9::AddToArray(AUVXGroup& group, AUVXVisibility& vis, int record, double start, double end) {
  // Cross-correlations are dropped here, before averaging, so each item of a mean belongs to a
  // single antenna.
  if (group.ant1 == group.ant2) AUVXTIRead::AddToArray(group, vis, record, start, end);
}

AWork2ZIDPage9::AWork2ZIDPage9(AUVXFile* in, AUVXFile* out, CProgressCtrl* progress, int* cancel,
                               APtrArray<AmpfixGainItem*>* items)
    : AWork2ZID(in, out, progress, cancel), m_items(items) {}

int AWork2ZIDPage9::Working(AUVXGroup& group, AUVXVisibility& vis, int) {
  if (group.ant1 == group.ant2) ApplyAutoGains(*m_items, group, vis);
  return 1;
}

AmpfixPage9WorkDlg::AmpfixPage9WorkDlg(AUVXFile* in, AUVXFile* out, AmpfixPage9* page, CWnd* parent)
    : AmpfixProgressDlg(parent), m_in(in), m_out(out), m_page(page) {}

void AmpfixPage9WorkDlg::Say(const CString& text) {
  m_notes += text;
  m_notes += "\n";
  // The text is kept in m_notes in either mode. A headless run opens no box, which would wait for
  // an answer, and uses the status line only if the dialog has a window.
  if (!m_headless) {
    AfxMessageBox(text, MB_OK);
  } else if (CWnd* status = m_hWnd ? GetDlgItem(IDC_RUN_STATUS) : nullptr) {
    status->SetWindowText(text);
  }
}

int AmpfixPage9WorkDlg::Search() {
  m_items.Free();
  // The maxima start at a tiny positive value, so data without a larger one are reported as
  // 1.00000E-38.
  m_maxRe = m_maxIm = 1e-38;
  m_mismatches = 0;
  const int srcId = m_page->srcId;
  const double length = m_page->interval;
  AUVXFqTbl fq(*m_in, srcId);
  const AUVXHeader header(*m_in);
  const int nStokes = header.stokes.nStokes;
  AProgress setups(&m_bar1, fq.GetFreqSels());
  for (int r = 0; r < fq.GetFreqSels(); ++r) {
    const int Fq = fq.GetFreqSelID(r);
    CString text;
    text.Format("Fq.ID #%d", Fq);
    Show(m_bar1, text);
    setups.SetPos(r + 1);
    AUVXTIntervalPM span(*m_in, srcId, Fq);
    AUVXRead_FqS reader(m_in, srcId, Fq, m_bar2.m_hWnd ? &m_bar2 : nullptr);
    AUVXTIReadPage9 intervals(&reader, span.TSI, span.TEI, length);
    Show(m_bar2, "Serch gain for every frequency...");
    while (AUVXTimeMeanArray* mean = intervals.GetTimeInterval()) {
      if (stopFlag) return 0;
      mean->CalculateMean();
      AArray<int> antennas;
      // Only autos are collected, so the number of antennas should equal the number of items. Each
      // mismatch is counted, but only the first is announced.
      if (mean->GetScopeMap(antennas) != mean->count() && m_mismatches++ == 0) Say("tlsc != pvals");  // once a run
      for (int k = 0; k < mean->count(); ++k) {
        AUVXTimeMeanItem& item = mean->item(k);
        AUVXVisibility& v = item.m_Vis;
        auto* g = new AmpfixGainItem(v.channels(), v.IFs(), nStokes);
        // Unlike the mean time used in task 11, time is the start here, so time plus interval is
        // the stop.
        g->time = mean->GetStartTime();
        g->interval = mean->GetStopTime() - mean->GetStartTime();
        g->source = srcId;
        g->antenna = item.m_BL.ant1;  // the item's own antenna
        g->fqId = Fq;
        const int IFs = v.IFs() > 0 ? v.IFs() : 1;
        for (int s = 0; s < v.stokes() && s < nStokes; ++s)
          for (int i = 0; i < IFs; ++i)
            for (int c = 0; c < v.channels(); ++c) {
              const double re = v(c, i, s).re, im = v(c, i, s).im;
              m_maxRe = std::max(m_maxRe, re);
              m_maxIm = std::max(m_maxIm, im);
              // An auto-correlation contains the antenna's gain twice, so the gain is the square
              // root: a real part of 4 gives 2. A negative real part has no real root and is
              // stored as the complex value itself, which keeps NaN out of the gains.
              g->gain(c, i, s) = re >= 0 ? std::complex<float>((float)std::sqrt(re), 0) : std::complex<float>((float)re, (float)im);
            }
        // The array takes over the new item; the next Search empties it, including what a stopped
        // run left behind.
        m_items.Add(g);
      }
    }
  }
  CString text;
  text.Format("%.5E %.5E", m_maxRe, m_maxIm);
  Say(text);
  return 1;
}

int AmpfixPage9WorkDlg::Apply() {
  Show(m_bar2, "Calibrate data...");
  AWork2ZIDPage9 work(m_in, m_out, m_bar2.m_hWnd ? &m_bar2 : nullptr, &stopFlag, &m_items);
  return KeepWriteReason(work.Run(), *m_out, m_writeErrno);
}

int AmpfixPage9WorkDlg::Working() {
  if (!m_in || !m_out || !m_page) return 0;
  // The short circuit keeps a stopped search from starting the copy with only part of the gains.
  return Search() && Apply();
}
