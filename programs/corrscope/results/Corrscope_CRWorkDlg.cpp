/*
 * Runs through a visibility file once and keeps one value per matching record and marked IF.
 * TakeIFs first fixes the IFs and their arrays, then Working empties the arrays, lets Reduce fill
 * them and has Write store them. IFs_ and arrays_ share the index b, which is also the block
 * number in the result file. Reduce returns early on a stop or a read failure, and then nothing is
 * written.
 */
#include "results/Corrscope_CRWorkDlg.h"

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include <io/AReadBuffer.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>
#include <platsig/dft.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXStokes.h>
#include <zid/AUVXVisibility.h>

#include "frmap/CorrscopeFRMap.h"

namespace corrscope {

// Needs n of at least 1. std::norm is the squared modulus, which has its maximum at the same lag
// and saves the root; the strict comparison keeps the first of equal peaks.
void CorrelationPeak(const plat::sig::Dft1D<float>& dft, std::complex<float>* work, int n, double width,
                     Corrscope_CRValPosItem& item) {
  dft.Backward(work);
  int k = 0;
  float best = std::norm(work[0]);
  for (int c = 1; c < n; ++c)
    if (const float m = std::norm(work[c]); m > best) best = m, k = c;
  item.value = work[k] / (float)n;
  // The upper half of the lags wraps to negative ones: with n = 8, k = 3 stays 3, k = 4 becomes -4
  // and k = 6 becomes -2. At a width of 1000 Hz, lag -2 is -2 / 8000 = -0.00025 s.
  const int lag = 2 * k >= n ? k - n : k;
  item.pos = width > 0 ? (float)(lag / ((double)n * width)) : 0.f;
}

}  // namespace corrscope

Corrscope_CRWorkDlg::Corrscope_CRWorkDlg(CWnd* parent) : AThreadPrcDlg(parent) {}

Corrscope_CRWorkDlg::~Corrscope_CRWorkDlg() { FreeArrays(); }

void Corrscope_CRWorkDlg::FreeArrays() {
  arrays_.Free();
  IFs_.Free();
}

void Corrscope_CRWorkDlg::TakeIFs() {
  FreeArrays();
  tooManyIFs = 0;
  if (!IFMask) return;
  for (int i = 0; i < IFMask->count(); ++i) {
    if (!(*IFMask)(i)) continue;
    // Tested only when a further marked IF turns up, so exactly 256 marked IFs do not set the
    // flag. The limit also keeps Write inside head.dir.
    if (IFs_.count() == kCRMaxIFs) {
      tooManyIFs = 1;
      break;
    }
    IFs_.Add(i);
    arrays_.Add(new Corrscope_CRValPosItemArray);
  }
}

BOOL Corrscope_CRWorkDlg::OnInitDialog() {
  AThreadPrcDlg::OnInitDialog();
  TakeIFs();
  if (tooManyIFs) AfxMessageBox("More than 256 IFs are marked: only the first 256 are taken.", MB_OK);
  return TRUE;
}

int Corrscope_CRWorkDlg::Working() {
  // A dialog has taken its IFs when it opened; a direct call takes them here.
  if (!m_hWnd) TakeIFs();
  // Empties the arrays but keeps them, so a repeated run does not append to the items of the last
  // one.
  for (int i = 0; i < arrays_.count(); ++i) arrays_(i)->Free();
  if (!Reduce()) return 0;
  return Write();
}

int Corrscope_CRWorkDlg::Reduce() {
  if (!file || !fq) return 0;
  const int channels = fq->GetChannels();
  const int row = fq->GetFreqSelNum(fqId);
  AUVXVisibility vis(*file);
  const int stokes = vis.stokes(), fileIFs = vis.IFs() >= 1 ? vis.IFs() : 1;
  if (channels < 1 || channels != vis.channels() || stokesIndex < 0 || stokesIndex >= stokes) return 0;
  AUVXStokes codes(*file);
  stokesCode_ = stokesIndex < codes.count() ? codes(stokesIndex) : 0;
  // One marked IF beyond those of the file fails the whole run before any record is read.
  for (int b = 0; b < IFs_.count(); ++b)
    if (IFs_(b) >= fileIFs) return 0;

  plat::sig::Dft1D<float> dft;
  if (corrMode && !dft.Init(channels)) return 0;
  std::vector<std::complex<float>> work((size_t)channels);
  std::vector<float> width((size_t)IFs_.count());
  // Without a row for fqId the widths are 0, and every position then comes out as 0.
  for (int b = 0; b < IFs_.count(); ++b) width[(size_t)b] = (float)(row >= 0 ? fq->GetDeltaIFFq(IFs_(b), row) : 0);

  const int records = file->count();
  const int bytes = file->visSize();
  AReadBuffer reader;
  // With no records the reader is not created and the loop does not run; the result is a file of
  // empty blocks.
  if (!file->SeekUVGroup(0) || (records > 0 && !reader.Create(file->GetFile()))) return 0;
  const int a1 = baseline.tlsc1(), a2 = baseline.tlsc2();
  for (int n = 0; n < records; ++n) {
    SetPos((int)std::lround(100.0 * n / records));
    AUVXGroup g;
    // The visibilities are read before the record is judged, because the reader must move past
    // them even when the record is skipped.
    if (!reader.Read(&g, (int)sizeof g) || (bytes > 0 && !reader.Read(vis.lpArray(), bytes))) return 0;
    if (g.source != source || g.fqSel != fqId || g.ant1 != a1 || g.ant2 != a2) continue;
    if (onRecord) onRecord(n);
    // Tested after onRecord, so a stop set in the callback takes effect before this record is
    // reduced.
    if (stopFlag) return 0;
    for (int b = 0; b < IFs_.count(); ++b) {
      const int IF = IFs_(b);
      Corrscope_CRValPosItem item{};
      item.time = g.time;
      if (corrMode) {
        for (int c = 0; c < channels; ++c) {
          const AUVXComplex& v = vis(c, IF, stokesIndex);
          // Channels without positive weight enter as zero rather than being left out, which keeps
          // the others at their places in the transform.
          work[(size_t)c] = v.weight > 0 ? std::complex<float>(v.re, v.im) : std::complex<float>();
        }
        corrscope::CorrelationPeak(dft, work.data(), channels, width[(size_t)b], item);
      } else if (channel >= 0) {
        // A channel beyond the file's range leaves the value at zero but still gets its position.
        if (channel < channels) {
          const AUVXComplex& v = vis(channel, IF, stokesIndex);
          if (v.weight > 0) item.value = std::complex<float>(v.re, v.im);
        }
        item.pos = (float)(channel * width[(size_t)b]);
      } else {
        // Summed in double and divided by the number of all channels: of four channels with value
        // 1, one without weight, the mean is 0.75.
        std::complex<double> sum = 0;
        for (int c = 0; c < channels; ++c) {
          const AUVXComplex& v = vis(c, IF, stokesIndex);
          if (v.weight > 0) sum += std::complex<double>(v.re, v.im);
        }
        item.value = std::complex<float>(sum / (double)channels);
      }
      // Each matching record adds an item to every block, weighted data or not, so the blocks stay
      // equally long.
      arrays_(b)->Add(item);
    }
  }
  SetPos(100);
  return 1;
}

int Corrscope_CRWorkDlg::Write() {
  Corrscope_CRHead head;
  std::memset(&head, 0, sizeof head);
  head.source = source;
  head.stokes = stokesCode_;
  head.fqId = fqId;
  head.IFs = IFs_.count();
  corrscope::SetHeadPath(head, zidPath);
  // Only the IF numbers are set here; WriteCRFile fills in counts and offsets.
  for (int b = 0; b < IFs_.count(); ++b) head.dir[b].IF = IFs_(b);
  // Remembers whether the path was made here: after a failure such a path is removed and cleared,
  // so the next run asks for a new one, while a path given by the caller is kept.
  const bool fresh = resultPath.IsEmpty();
  if (fresh) resultPath = corrscope::NewScratchMapPath();
  if (resultPath.IsEmpty()) return 0;
  if (corrscope::WriteCRFile(resultPath, head, arrays_.lpArray())) return 1;
  if (fresh) {
    plat::removeFile(resultPath);
    resultPath.Empty();
  }
  return 0;
}
