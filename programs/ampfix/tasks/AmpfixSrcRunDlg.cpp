/*
 * Scales the other sources' records by factors that bring the calibrator to its given flux.
 * Working runs three steps in a fixed order: BuildGainArray writes one block of factors per
 * calibrator record to the scratch file and notes its position in m_items, SortIndex orders the
 * items and fills m_ranges, and WriteCalibrated copies the records through Ampfix2ZIDWork, which
 * finds the items and has ApplyGains read their blocks. The block shape set in the first step must
 * hold until the last.
 */
#include "tasks/AmpfixSrcRunDlg.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include <colour/HLS.h>
#include <numerics/AInterpolate.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>
#include <platgui/gdi.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXRead.h>
#include <zid/AUVXVisibility.h>

#include "res/resource.h"
#include "tasks/TaskFiles.h"

AmpfixSrcRunDlg::AmpfixSrcRunDlg(AUVXFile* in, int src, double f, const CString& out, CWnd* parent)
    : AThreadDialog(IDD_SRC_RUN, parent), m_in(in), srcId(src), flux(f), outPath(out) {
  m_status.SetBkColor(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0));
  m_progress.bkColour = HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 30, 0);
  m_progress.inset = 1;
}

AmpfixSrcRunDlg::~AmpfixSrcRunDlg() { RemoveScratch(); }

void AmpfixSrcRunDlg::DoDataExchange(CDataExchange* pDX) {
  AThreadDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RUN_STATUS, m_status);
  DDX_Control(pDX, IDC_RUN_PROGRESS, m_progress);
}

BOOL AmpfixSrcRunDlg::OnInitDialog() {
  AThreadDialog::OnInitDialog();
  CString caption;
  if (plat::LoadResourceString(IDS_KIND_FIRST + 2, caption)) SetWindowText(caption);
  m_progress.SetBorderAround(0);
  m_progress.SetWindowText("%d%%");
  m_progress.SetRange(0, 100);
  return TRUE;
}

void AmpfixSrcRunDlg::Status(const char* text) {
  if (m_status.m_hWnd) m_status.SetWindowText(text);
}

// The stream is closed first because Windows normally refuses to delete an open file. The path is
// emptied so that a second call, for instance from the destructor after Working, removes nothing.
void AmpfixSrcRunDlg::RemoveScratch() {
  if (m_gains.is_open()) m_gains.close();
  if (!m_scratch.IsEmpty()) plat::removeFile(m_scratch);
  m_scratch.Empty();
}

int AmpfixSrcRunDlg::Working() {
  int ok = BuildGainArray() && SortIndex();
  if (ok) ok = WriteCalibrated(outPath);
  RemoveScratch();
  return ok;
}

int AmpfixSrcRunDlg::BuildGainArray() {
  RemoveScratch();
  m_items.Free();
  const AUVXHeader header(*m_in);
  m_nStokes = header.stokes.nStokes, m_nChannels = header.channels, m_nIFs = header.IFs;
  AmpfixGainArray gains(m_nStokes, m_nChannels, m_nIFs);
  std::ofstream out;
  if (TaskScratchFile(outPath, m_scratch)) out.open(m_scratch.str(), std::ios::binary | std::ios::trunc);
  if (!out) {
    AfxMessageBox("It is impossible, to create a gain array.", MB_OK);
    return 0;
  }
  Status("Create the gain array ...");
  AUVXRead reader(m_in, srcId, m_progress.m_hWnd ? &m_progress : nullptr);
  AUVXGroup g;
  AUVXVisibility v(*m_in);
  int record = 0;
  while (reader.GetUVGVis(g, v, record)) {
    if (stopFlag) return 0;
    if (g.flags) continue;
    const int IFs = v.IFs() > 0 ? v.IFs() : 1;
    for (int i = 0; i < IFs && i < gains.nIFs; ++i)
      for (int c = 0; c < v.channels() && c < gains.nChannels; ++c)
        for (int s = 0; s < v.stokes() && s < gains.nStokes; ++s) {
          // The factor brings the amplitude to the flux: flux 10 over amplitude 2.5 gives 4. A
          // zero amplitude takes the flux itself, which avoids the division.
          const double a = v(c, i, s).ampl();
          gains.at(s, c, i) = (float)(a != 0 ? flux / a : flux);
        }
    // tellp is read before Write, so the item holds the start of its own block, where ApplyGains
    // later seeks.
    m_items.Add(ABLTimePosItem{g.ant1, g.ant2, g.time, (int64_t)out.tellp(), (int32_t)g.fqSel});
    if (!gains.Write(out)) return 0;
  }
  // Buffered data may fail to reach the disk only at close, so the stream is tested after it.
  out.close();
  return out ? 1 : 0;
}

int AmpfixSrcRunDlg::SortIndex() {
  Status("Sorting ...");
  ::SortIndex(m_items, m_ranges);
  return 1;
}

int AmpfixSrcRunDlg::ApplyGains(double t, AUVXVisibility& vis, int i0, int i1) {
  if (!m_gains.is_open()) return 0;
  const int n = i1 - i0 + 1;
  std::vector<AmpfixGainArray> blocks;
  std::vector<double> times;
  for (int k = i0; k <= i1; ++k) {
    blocks.emplace_back(m_nStokes, m_nChannels, m_nIFs);
    // A failure state left by an earlier read would make the seek and the next read fail.
    m_gains.clear();
    m_gains.seekg(m_items(k).pos);
    if (!blocks.back().Read(m_gains)) return 0;
    times.push_back(m_items(k).time);
  }
  ALagrangeWeights w(t, times.data(), n);
  const bool lagrange = n > 1 && w.n == n;
  const AmpfixGainArray& g0 = blocks[0];
  const int IFs = vis.IFs() > 0 ? vis.IFs() : 1;
  for (int i = 0; i < IFs && i < g0.nIFs; ++i)
    for (int c = 0; c < vis.channels() && c < g0.nChannels; ++c)
      for (int s = 0; s < vis.stokes() && s < g0.nStokes; ++s) {
        AUVXComplex& x = vis(c, i, s);
        if (x.weight <= 0) continue;
        double f = 0;
        if (lagrange) {
          for (int k = 0; k < n; ++k) f += w.w[k] * blocks[(size_t)k].at(s, c, i);
        } else {
          f = blocks[0].at(s, c, i);  // one item, or times that repeat
        }
        x.re = (float)(x.re * f);
        x.im = (float)(x.im * f);
      }
  return 1;
}

int AmpfixSrcRunDlg::WriteCalibrated(const CString& path) {
  const CString name = shown.IsEmpty() ? path : shown;
  AUVXFile out;
  // Cleared so that the message does not report an older error as the reason.
  errno = 0;
  if (!out.Open(path, 1)) {
    AfxMessageBox(WriteFailure(name, errno), MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  m_gains.open(m_scratch.str(), std::ios::binary);
  Ampfix2ZIDWork work(this, m_in, &out);
  if (!m_gains || !work.Run()) {
    TellWriteFailure(out, name);
    out.Abandon();
    return 0;
  }
  // The header is taken from the output after the copy and written back with only the unit
  // changed.
  AUVXHeader h(out);
  std::snprintf(h.info.bunit, sizeof h.info.bunit, "%s", "Jy");
  if (!out.Write(h)) return TellWriteFailure(out, name);
  return CloseTaskOutput(out, name);
}

Ampfix2ZIDWork::Ampfix2ZIDWork(AmpfixSrcRunDlg* dlg, AUVXFile* in, AUVXFile* out)
    : AWork2ZID(in, out, dlg->m_progress.m_hWnd ? &dlg->m_progress : nullptr, &dlg->stopFlag), m_dlg(dlg) {}

int Ampfix2ZIDWork::Init() {
  if (m_dlg->m_status.m_hWnd) m_dlg->m_status.SetWindowText("Calibration process with an unresolved source ...");
  return 1;
}

int Ampfix2ZIDWork::Working(AUVXGroup& g, AUVXVisibility& v, int) {
  if (g.source == m_dlg->srcId || g.flags || g.ant1 == g.ant2) return 0;
  // The lookup key packs the baseline into 16 bits: antennas 3 and 7 give 3 + 256 * 7 = 1795.
  const AFoundGains f =
      FindGains(m_dlg->m_items, m_dlg->m_ranges, g.time, (uint8_t)g.ant1 + 256 * (uint8_t)g.ant2, g.fqSel);
  if (f.i0 >= 0 && !m_dlg->ApplyGains(g.time, v, f.i0, f.i1)) return 0;
  // A record is kept only if at least one value still has a positive weight.
  for (int k = 0; k < v.count(); ++k)
    if (v.lpArray()[k].weight > 0) return 1;
  return 0;
}
