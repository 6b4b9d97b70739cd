/*
 * Calibrates amplitudes with text files, one for each frequency setup, in three passes. The first
 * copies the records of the marked setups to the output. The second, CalibrateSetups, parses each
 * marked setup's text and scales its records where they lie, setting the flag of those that
 * CalibrateRecord refuses. Records cannot be taken out in place, so the third copies the unflagged
 * ones to a scratch file that replaces the output. The parser, header, sources and year are shared
 * members that Working must set before the second pass.
 */
#include "tasks/AmpfixTxtRunDlg.h"

#include <cerrno>

#include <numbers>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <colour/HLS.h>
#include <foundation/AFile.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>
#include <platgui/gdi.h>
#include <windows/AProgress.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXVisibility.h>

#include "amplitude/AntennaFactors.h"
#include "amplitude/ScaleValues.h"
#include "res/resource.h"
#include "tasks/TaskFiles.h"

namespace {
}

AmpfixTxtRunDlg::AmpfixTxtRunDlg(AUVXFile* in, const CString& outPath, AUVXFqTbl* fqTbl, AObjArray<CString>* names,
                                 ABitArray* use, CWnd* parent)
    : AThreadDialog(IDD_TXT_RUN, parent), m_in(in), m_outPath(outPath), m_fqTbl(fqTbl), m_names(names), m_use(use) {
  m_status.SetBkColor(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0));
  m_progress.bkColour = HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 30, 0);
  m_progress.inset = 1;
}

AmpfixTxtRunDlg::~AmpfixTxtRunDlg() = default;

void AmpfixTxtRunDlg::DoDataExchange(CDataExchange* pDX) {
  AThreadDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RUN_STATUS, m_status);
  DDX_Control(pDX, IDC_RUN_PROGRESS, m_progress);
}

BOOL AmpfixTxtRunDlg::OnInitDialog() {
  AThreadDialog::OnInitDialog();
  CString caption;
  if (plat::LoadResourceString(IDS_KIND_FIRST, caption)) SetWindowText(caption);
  m_progress.SetBorderAround(0);
  m_progress.SetWindowText("%d%%");
  m_progress.SetRange(0, 100);
  return TRUE;
}

BOOL AmpfixTxtRunDlg::DestroyWindow() {
  // The worker is stopped by the base before the lists it reads go.
  const BOOL r = AThreadDialog::DestroyWindow();
  m_antennas.reset();
  m_sources.reset();
  return r;
}

int AmpfixTxtRunDlg::Working() {
  if (stopFlag || !m_in || !m_fqTbl || !m_names || !m_use) return 0;
  {
    std::unique_ptr<AUVXTable> an(m_in->GetTable("AN"));
    if (!an) return 0;
    m_antennas = std::make_unique<AUVXAntenns>(*an);
  }
  // The parser gets a bare pointer to the antenna list, so the list has to outlive its use of it.
  m_parser.m_antennas = m_antennas.get();
  m_nIFs = std::max(1, m_in->IFs());
  m_nStokes = std::max(1, m_in->stokes());

  {
    // The block closes the copy before the same path is opened again for the second pass.
    AUVXFile out;
    errno = 0;
    if (!out.Open(m_outPath, 1)) {
      AfxMessageBox(WriteFailure(Shown(), errno), MB_OK | MB_ICONEXCLAMATION);
      return 0;
    }
    AmpfixZID2Work first(this, m_in, &out);
    if (!first.Run()) {
      TellWriteFailure(out, Shown());
      out.Abandon();
      return 0;
    }
    if (!CloseTaskOutput(out, Shown())) return 0;
  }

  {
    // The header comes from the copy and not from m_in, because it is written back there with new
    // ranges and unit.
    AUVXFile out;
    if (!out.Open(m_outPath, 0) || !m_header.load(out)) return 0;
    std::unique_ptr<AUVXTable> su(m_in->GetTable("SU"));
    m_sources = su ? std::make_unique<AUVXSources>(*su) : std::make_unique<AUVXSources>();
    m_year = ObservationYear(m_header.info.obsDate);
    const int ok = CalibrateSetups(out);
    // Needed on both outcomes: CalibrateSetups leaves early on errors without clearing the parser.
    m_parser.Clear();
    if (!ok) {
      out.Close();
      return 0;
    }
    std::snprintf(m_header.info.bunit, sizeof m_header.info.bunit, "%s", "Jy");
    if (!out.Write(m_header)) return TellWriteFailure(out, Shown());
    if (!CloseTaskOutput(out, Shown())) return 0;
  }

  // The last pass, into a scratch file of its own beside the output.
  CString scratch;
  if (!TaskScratchFile(m_outPath, scratch)) return 0;
  int ok = 0;
  {
    AUVXFile src, dst;
    if (src.Open(m_outPath, 0) && dst.Open(scratch, 1)) {
      AmpfixZID4Work last(this, &src, &dst);
      ok = last.Run();
      if (ok) {
        ok = CloseTaskOutput(dst, Shown());
      } else {
        TellWriteFailure(dst, Shown());
        dst.Abandon();
      }
    }
    // Both files have to be closed before the scratch file can take the output's place; dst goes
    // with this scope.
    src.Close();
  }
  if (!ok || !ReplaceByScratch(scratch, m_outPath)) {
    plat::removeFile(scratch);
    return 0;
  }
  return 1;
}

int AmpfixTxtRunDlg::CalibrateSetups(AUVXFile& out) {
  // Starts from the header's ranges but empties those of the values and weights, so that the
  // uncalibrated numbers do not linger in them.
  AUVXMinMax ranges = m_header.mnmx;
  ranges.re().init();
  ranges.im().init();
  ranges.weight().init();
  // The shortest of the three lists sets the limit, so that index i is valid in each.
  const int setups = std::min({m_fqTbl->GetFreqSels(), m_names->count(), m_use->count()});
  int marked = 0;
  // Every marked setup walks through all records, so 2 marked setups and 1000 records make 2000
  // steps.
  for (int i = 0; i < setups; ++i) marked += (*m_use)(i);
  const int records = out.count();
  AProgress progress(&m_progress, (double)marked * records);
  double done = 0;
  AUVXGroup g;
  AUVXVisibility v(out);
  const int recSize = out.recSize();
  // The loads and copies below take a record to be its group directly followed by the visibility
  // values; any other size is refused.
  if (recSize != (int)sizeof(AUVXGroup) + v.count() * (int)sizeof(AUVXComplex)) return 0;
  // About 4 MiB for a block: records of 1000 bytes go 4194 at a time, and a record larger than
  // that goes alone.
  const int perBlock = std::max(1, (4 << 20) / recSize);
  std::vector<char> block((size_t)perBlock * recSize);

  for (int i = 0; i < setups; ++i) {
    if (!(*m_use)(i)) continue;
    const CString path = (*m_names)(i);
    AStreamFile text;
    if (!text.Open(path, "rb", 1 << 16)) {
      AfxMessageBox("Calibration file : " + path + " is bad !", MB_OK);
      return 0;
    }
    m_parser.Prepare(m_nIFs, m_nStokes);
    if (m_parser.ReadText(text, path, &stopFlag, [this](int p) { m_progress.SetPos(p); }) != 1) return 0;
    if (!m_parser.Validate(path)) return 0;

    // The records in blocks: read, calibrated in memory and written back where they were.
    const int id = m_fqTbl->GetFreqSelID(i);
    for (int first = 0; first < records; first += perBlock) {
      const int k = std::min(perBlock, records - first);
      if (!out.ReadUVGroups(first, k, block.data())) return 0;
      bool changed = false;
      for (int j = 0; j < k; ++j) {
        if (stopFlag) return 0;
        progress.SetPos(++done);
        char* rec = block.data() + (size_t)j * recSize;
        g.load(rec);
        // Records of other setups stay in the buffer as read and return unchanged with the block.
        if (g.fqSel != id) continue;
        v.load(rec + sizeof(AUVXGroup));
        // The flag is how a refused record reaches the last pass, which leaves it out.
        if (!CalibrateRecord(g, v)) g.flags = 1;
        std::memcpy(rec, &g, sizeof(AUVXGroup));
        std::memcpy(rec + sizeof(AUVXGroup), v.lpArray(), (size_t)v.count() * sizeof(AUVXComplex));
        changed = true;
        // Records left out by the last pass do not widen the ranges.
        if (!g.flags) {
          v.check(ranges);
          g.check(ranges);
        }
      }
      // Seeks back to the block's first record to overwrite it in place; a block without a record
      // of this setup is not written.
      if (changed && (!out.SeekUVGroup(first) || !out.Write(block.data(), k * recSize))) return 0;
    }
    m_parser.Clear();
  }
  m_header.mnmx = ranges;
  // A single such record was already announced by the message in CalibrateRecord, so the count is
  // shown from two on.
  if (m_withoutItem > 1) {
    CString more;
    more.Format("%d records without calibration information", m_withoutItem);
    m_status.SetWindowText(more);
  }
  return 1;
}

// Returns 0 when the record is flagged, an antenna, its text item or the source is unknown, no
// Tsys can be interpolated for its time, or no positive weight remains. Both ends are looked up
// before any value changes.
int AmpfixTxtRunDlg::CalibrateRecord(AUVXGroup& g, AUVXVisibility& v) {
  if (g.flags || !m_antennas) return 0;
  const int ant[2] = {m_antennas->IndexForID(g.ant1), m_antennas->IndexForID(g.ant2)};
  if (ant[0] < 0 || ant[1] < 0) return 0;
  int item[2];
  for (int e = 0; e < 2; ++e) {
    // Trailing blanks that pad the name in the antenna table would spoil the comparison with the
    // text's names.
    CString name((*m_antennas)(ant[e]).name);
    name.TrimRight();
    item[e] = m_parser.ItemFor(name);
    if (item[e] < 0) {
      // Only the first record without an item opens a message; later ones are just counted.
      if (m_withoutItem++ == 0)
        AfxMessageBox("There is not a calibration information for antenna " + name, MB_OK);
      return 0;
    }
  }

  const AmpfixRecordTime t = RecordTime(m_header.info.obsDate, g.time, m_year);
  const int src = m_sources ? m_sources->IndexForID(g.source) : -1;
  if (src < 0) return 0;
  const double ra = (*m_sources)(src).RAApp * (std::numbers::pi / 180), dec = (*m_sources)(src).DECApp * (std::numbers::pi / 180);
  const double centre[3] = {m_antennas->GetArrayX(), m_antennas->GetArrayY(), m_antennas->GetArrayZ()};

  const int bif = m_parser.m_bif, eif = m_parser.m_eif, polNo = m_parser.m_polNo;
  // The IF limits count from 1 and include both ends: 3 to 6 gives K = 4, with k = 0 for IF 3.
  const int K = eif - bif + 1;
  std::vector<double> F[2][2];  // [end][polarisation][k]
  for (int e = 0; e < 2; ++e) {
    std::vector<double> T;
    // The series and the item of an antenna share one index in the parser.
    if (!m_parser.m_series(item[e])->Interpolate(t.day, T)) return 0;
    const AmpfixTlscItem& curve = m_parser.m_items(item[e]);
    const AmpfixLook look = AntennaFactors((*m_antennas)(ant[e]), centre, m_antennas->IsRight(), t.gst, ra, dec);
    const double gain = CurveGain(curve, look, dec);
    F[e][0].assign((size_t)K, 1.0);
    F[e][1].assign((size_t)K, 1.0);
    for (int k = 0; k < K; ++k) {
      auto at = [&](int j) { return j < (int)T.size() ? T[(size_t)j] : 0.0; };
      if (polNo == 1) {
        F[e][0][(size_t)k] = at(k) / (gain * curve.dpfu1);
      } else if (polNo == 2) {
        F[e][1][(size_t)k] = at(k) / (gain * curve.dpfu2);
      } else {
        // With both polarisations in the text they alternate in T: k = 1 reads elements 2 and 3.
        F[e][0][(size_t)k] = at(2 * k) / (gain * curve.dpfu1);
        F[e][1][(size_t)k] = at(2 * k + 1) / (gain * curve.dpfu2);
      }
    }
  }

  for (int s = 0; s < v.stokes() && s < 8; ++s) {
    const int code = m_header.stokes.codes[s];
    int p = -1, q = -1;  // the polarisations of the first and the second antenna
    switch (code) {
      case -1: p = 0, q = 0; break;
      case -2: p = 1, q = 1; break;
      case -3: p = 0, q = 1; break;
      case -4: p = 1, q = 0; break;
      default: continue;
    }
    for (int IF = bif; IF <= eif && IF <= std::max(1, v.IFs()); ++IF) {
      const size_t k = (size_t)(IF - bif);
      // The first antenna gives polarisation p and the second q, so RL multiplies F[0][0] by
      // F[1][1]. IF counts from 1, the values' index from 0.
      ScaleValues(v, IF - 1, s, F[0][p][k] * F[1][q][k]);
    }
  }
  return AnyPositiveWeight(v);
}

AmpfixZID2Work::AmpfixZID2Work(AmpfixTxtRunDlg* dlg, AUVXFile* in, AUVXFile* out)
    : AWork2ZID(in, out, &dlg->m_progress, &dlg->stopFlag), m_dlg(dlg) {}

int AmpfixZID2Work::Init() {
  m_dlg->m_status.SetWindowText("Calibration process with a text file ...");
  return 1;
}

// Keeps a record when its setup is marked; a setup missing from the table or beyond the marks
// gives 0 and is left out.
int AmpfixZID2Work::Working(AUVXGroup& g, AUVXVisibility&, int) {
  const int k = m_dlg->m_fqTbl->GetFreqSelNum(g.fqSel);
  return k >= 0 && k < m_dlg->m_use->count() ? (*m_dlg->m_use)(k) : 0;
}

AmpfixZID4Work::AmpfixZID4Work(AmpfixTxtRunDlg* dlg, AUVXFile* in, AUVXFile* out)
    : AWork2ZID(in, out, &dlg->m_progress, &dlg->stopFlag), m_dlg(dlg) {}

// Leaves out what the second pass flagged.
int AmpfixZID4Work::Working(AUVXGroup& g, AUVXVisibility&, int) { return g.flags == 0; }
