/*
 * Computes model visibilities and adds them to, or writes them over, the values of a ZID file's
 * records. Run takes one of two paths: a component list that is prepared once and weighted by
 * band, or point components loaded from map files, which FillMapsInto exchanges as the record time
 * advances. Both first open the input just to read its frequency table, then hand a function for
 * one record to AMRunRecordPass. Records whose setup is not in that table are counted, left
 * unchanged and reported after the pass.
 */
#include "fill/AMModelRun.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <interaction/dialogs/AComponents.h>
#include <model/AMapComps.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXVisibility.h>

#include "fill/AMRecordPass.h"
#include "model/AMSIMap.h"
#include "uv/AMWorkLink.h"

namespace {

// The model value M of every channel and product of one record; fast: one value per IF at channel 0.
template <class Model>
void putModel(const AUVXGroup& g, AUVXVisibility& vis, const AUVXFqTbl& fq, int s, int add, int fast, Model model) {
  // M is declared outside the channel loop, so in fast mode the value computed at channel 0 is
  // reused for the IF's other channels. An IF count below 1 is taken as one IF.
  const int IFs = vis.IFs() >= 1 ? vis.IFs() : 1, C = vis.channels(), S = vis.stokes();
  for (int i = 0; i < IFs; ++i) {
    std::complex<double> M;
    for (int c = 0; c < C; ++c) {
      if (!fast || c == 0) {
        const double f = fq.GetFreq(fast ? 0 : c, i, s);
        // U and V scale with frequency, so without fast each channel samples the model at its own
        // point.
        M = model(i, (double)g.U * f, (double)g.V * f);
      }
      for (int p = 0; p < S; ++p) {
        AUVXComplex& x = vis(c, i, p);
        if (add) {
          x.re = (float)(x.re + M.real());
          x.im = (float)(x.im + M.imag());
        } else {
          x.re = (float)M.real();
          x.im = (float)M.imag();
        }
      }
    }
  }
}

}  // namespace

// Each column is a running product down the bands: row 0 is 1, and each later row multiplies the
// weight above it by the frequency ratio raised to a(b, c). With bands at 1 and 2 GHz and an
// exponent of -1, the second weight is 1 * 2^-1 = 0.5. Bands run through the IFs of one setup
// before the next, so with 2 IFs band 3 is IF 1 of setup 1. A short exponent matrix gives fewer
// rows than bands, which fillComponents has to check.
AMatrix<float> AMModelRun::FluxWeights(const AMatrix<float>& a, const AUVXFqTbl& fq) {
  const int IFs = fq.GetIFs() >= 1 ? fq.GetIFs() : 1;
  const unsigned bands = (unsigned)(fq.GetFreqSels() * IFs);
  const unsigned rows = std::min(a.rows(), bands), cols = a.columns();
  AMatrix<float> W(rows, cols);
  auto freq = [&](unsigned b) { return fq.GetFreq(0, (int)b % IFs, (int)b / IFs); };
  for (unsigned c = 0; c < cols; ++c)
    for (unsigned b = 0; b < rows; ++b)
      W(b, c) = b == 0 ? 1.0f : (float)(W(b - 1, c) * std::pow(freq(b) / freq(b - 1), (double)a(b, c)));
  return W;
}

int AMModelRun::Run(const AMWorkLink& link) {
  if (!uvx_) return 0;
  if (kind_ == kComponents) return runComponents(link);
  std::vector<CString> maps;
  if (kind_ == kMap)
    maps.push_back(mapPath_);
  else if (!ListMapFiles(mapPath_, "exm", maps))
    return 0;
  link.Text("Fit model onto UV-Plane...");
  // A single map passes step 0, so it is loaded once and kept for all records. An addType of 0
  // means add; other values overwrite.
  return FillMapsInto(uvx_->zidIn, uvx_->zidOut, maps, kind_ == kMap ? 0 : step_, uvx_->addType == 0,
                      uvx_->fast, link);
}

int AMModelRun::runComponents(const AMWorkLink& link) {
  if (!comps_) return 0;
  {
    // The inner scope ends this file object before the pass opens the same path again.
    AUVXFile f;
    if (!AMOpenFillInput(f, uvx_->zidIn, uvx_->zidOut, link)) return 0;
    AUVXSources su;
    std::unique_ptr<AUVXTable> t(f.GetTable("SU"));
    if (t) su.Init(*t);
    if (su.count() > 0)
      fq_.Init(f, su(0).ID);
    else
      fq_.Init(f);
  }
  W_ = FluxWeights(uvx_->siMap, fq_);
  // The prepared components keep the order of the list, so index c also selects column c of W_.
  prepared_.clear();
  for (int c = 0; c < comps_->count(); ++c) prepared_.push_back((*comps_)(c).Prepare());
  skippedRecords = 0;
  link.Text("Fit model onto UV-Plane...");
  int ok = AMRunRecordPass<AMCopyZID>(uvx_->zidIn, uvx_->zidOut, link,
                           [this](const AUVXGroup& g, AUVXVisibility& v) { fillComponents(g, v); });
  if (skippedRecords > 0)
    link.Message(CString("Records of an unknown frequency setup left unchanged: ") +
                 std::to_string(skippedRecords).c_str());
  return ok;
}

// Fills one record from the prepared components, either through putModel (fast) or by summing
// whole IFs of channels into re_ and im_. It relies on runComponents having set fq_, W_ and
// prepared_.
void AMModelRun::fillComponents(const AUVXGroup& g, AUVXVisibility& vis) {
  const int s = fq_.GetFreqSelNum(g.fqSel);
  const int IFs = fq_.GetIFs() >= 1 ? fq_.GetIFs() : 1;
  const bool weighted = uvx_->useMFS && W_.rows() > 1;
  const int n = (int)prepared_.size();
  // Setup s uses rows s * IFs to (s + 1) * IFs - 1 of W_: with 2 IFs, setup 1 needs rows 2 and 3,
  // so W_ must have 4. The test comes before any value changes, so a record is skipped whole and
  // not half filled. A W_ of one row holds only ones and counts as unweighted.
  if (s < 0 || (weighted && ((unsigned)((s + 1) * IFs) > W_.rows() || W_.columns() < (unsigned)n))) {
    ++skippedRecords;
    return;
  }
  auto weight = [&](int i, int c) { return weighted ? (double)W_((unsigned)(s * IFs + i), (unsigned)c) : 1.0; };
  const bool add = uvx_->addType == 0;
  if (uvx_->fast) {
    putModel(g, vis, fq_, s, add, 1, [&](int i, double U, double V) {
      std::complex<double> M;
      for (int c = 0; c < n; ++c) M += weight(i, c) * prepared_[(size_t)c].VfromUV(U, V);
      return M;
    });
    return;
  }
  const int visIFs = vis.IFs() >= 1 ? vis.IFs() : 1, C = vis.channels(), S = vis.stokes();
  // The buffers are members so that their storage is reused from record to record.
  re_.resize((size_t)C);
  im_.resize((size_t)C);
  for (int i = 0; i < visIFs; ++i) {
    // The sums must restart for each IF, because the components below add into them. They stay in
    // double until the final conversion to float.
    std::fill(re_.begin(), re_.end(), 0.0);
    std::fill(im_.begin(), im_.end(), 0.0);
    const double f0 = fq_.GetStartIFFq(i, s), df = fq_.GetDeltaIFFq(i, s);
    for (int c = 0; c < n; ++c)
      prepared_[(size_t)c].AddChannels((double)g.U, (double)g.V, f0, df, C, weight(i, c), re_.data(), im_.data());
    for (int c = 0; c < C; ++c)
      for (int p = 0; p < S; ++p) {
        AUVXComplex& x = vis(c, i, p);
        if (add) {
          x.re = (float)(x.re + re_[(size_t)c]);
          x.im = (float)(x.im + im_[(size_t)c]);
        } else {
          x.re = (float)re_[(size_t)c];
          x.im = (float)im_[(size_t)c];
        }
      }
  }
}

int FillMapsInto(const CString& input, const CString& output, const std::vector<CString>& maps, double step,
                 int add, int fast, const AMWorkLink& link) {
  if (maps.empty()) return 0;
  AUVXFqTbl fq;
  double first = 0;
  {
    AUVXFile f;
    if (!AMOpenFillInput(f, input, output, link)) return 0;
    fq.Init(f);
    AUVXGroup g;
    // An input without a readable first record is refused here, since the windows of a series are
    // counted from that record's time.
    if (f.count() < 1 || !f.SeekUVGroup(0) || !g.load(f)) return 0;
    first = std::trunc(g.time);
  }
  AMapComps comps;
  bool failed = false;
  // Without a series the one set of components is loaded before the pass, so a bad map is refused
  // before any record is touched.
  if (maps.size() == 1 || !(step > 0)) {
    if (comps.LoadMap(maps[0]) < 1) return 0;
  }
  const bool series = maps.size() > 1 && step > 0;
  // This start makes a + step equal to -1, so a first record at time 0 or later loads a map at
  // once; m = -1 makes that map number 0.
  double a = -step - 1;
  int m = -1, skipped = 0;
  AMWorkLink inner = link;
  // The record function has no return value, so a map that fails to load ends the pass through
  // this stop test.
  inner.stopped = [&] { return failed || link.Stopped(); };
  int ok = AMRunRecordPass<AMCopyZID>(input, output, inner, [&](const AUVXGroup& g, AUVXVisibility& v) {
    if (failed) return;
    if (series && g.time >= a + step) {
      // The list moves on by one map per change, even when a gap in the records spans several
      // windows.
      m = (m + 1) % (int)maps.size();
      if (comps.LoadMap(maps[(size_t)m]) < 1) {
        link.Message("Error create map comps file: " + maps[(size_t)m]);
        failed = true;
        return;
      }
      // The window start is put back on the grid counted from first. With first 100, step 20 and a
      // record at 145 it becomes 100 + 2 * 20 = 140, so the next change comes at 160.
      a = first + std::trunc((g.time - first) / step) * step;
    }
    const int s = fq.GetFreqSelNum(g.fqSel);
    if (s < 0) {
      ++skipped;
      return;
    }
    putModel(g, v, fq, s, add, fast, [&](int, double U, double V) { return std::complex<double>(comps.GetVis(U, V)); });
  });
  if (skipped > 0)
    link.Message(CString("Records of an unknown frequency setup left unchanged: ") + std::to_string(skipped).c_str());
  // A map that fails at the last record may leave no later stop test to see it, so failed is
  // checked here as well.
  return ok && !failed;
}

int FillFromMap(const CString& zidPath, const CString& mapPath, int add, int fast, const AMWorkLink& link) {
  return FillMapsInto(zidPath, zidPath, {mapPath}, 0, add, fast, link);
}

int FillFromMapSeries(const CString& zidPath, const std::vector<CString>& maps, double step, int add, int fast,
                      const AMWorkLink& link) {
  return FillMapsInto(zidPath, zidPath, maps, step, add, fast, link);
}

bool ListMapFiles(const CString& folder, const CString& ext, std::vector<CString>& list) {
  list.clear();
  std::error_code ec;
  std::vector<std::string> names;
  const std::string want = "." + ext.str();
  // A folder that cannot be opened sets ec and gives no entries instead of throwing, so the result
  // is false.
  for (auto& e : std::filesystem::directory_iterator(folder.GetString(), ec)) {
    if (!e.is_regular_file(ec)) continue;
    std::string n = e.path().filename().string();
    // The name must be longer than the suffix, so a file called just ".exm" is not taken.
    if (n.size() > want.size() && n.compare(n.size() - want.size(), want.size(), want) == 0) names.push_back(n);
  }
  // Directory order is unspecified, and the series uses the maps in list order. The comparison is
  // by character, so "m10.exm" comes before "m2.exm".
  std::sort(names.begin(), names.end());
  CString base = folder;
  if (base.IsEmpty() || base[base.GetLength() - 1] != '/') base += "/";
  for (auto& n : names) list.push_back(base + n.c_str());
  return !list.empty();
}
