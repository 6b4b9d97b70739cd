/*
 * Rewrites a ZID file in a smaller form, either without the flagged and empty records or with all
 * IFs or all channels averaged into one. Each entry point passes RewriteThrough a callback that
 * works on the input and output files. SaveAndSQ runs an ASaveAndSQWork there, whose Working
 * decides on a record at a time; the two collapsing functions share Collapse, which runs the
 * transform with CollapseHooks. The hooks change the header, build the averaged values and adapt
 * the FQ table.
 */
#include "zid/ASaveAndSQWork.h"

#include <vector>

#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXVisibility.h"
#include "zid/ZIDTransform.h"

namespace {

constexpr int kSaveBuffer = 8 * 1024 * 1024;

// Averaging into one IF or one channel, with its own "FQ" rule.
class CollapseHooks : public zid::RewriteHooks {
public:
  CollapseHooks(bool ifs, int* cancel) : RewriteHooks(cancel), ifs_(ifs), averager_(ifs ? 0 : 1 << 30, ifs ? 1 << 30 : 0, 1) {}

  void ChangeHeader(AUVXHeader& h, AUVXFile&) override {
    // The input counts are saved before the header is reduced, because NewFQ needs them;
    // ChangeHeader must therefore run first.
    inIFs_ = h.IFs;
    inChannels_ = h.channels;
    if (ifs_)
      h.IFs = 1;
    else
      h.channels = 1;
  }

  void Build(const AUVXVisibility& in, AUVXVisibility& out) override { averager_.Average(in, out); }

  AUVXTable* NewFQ(const AUVXTable& fq) override {
    const int nI = inIFs_ >= 1 ? inIFs_ : 1;
    if (ifs_) {
      // The first IF's frequency, width and bandwidth describe the single IF.
      return zid::ReshapeTable(fq, zid::PerIFRepeats(fq, nI, 1), {0}, nullptr, [](const CString& name, CString& value) {
        if (name.Find("NO_IF") >= 0 || name.Find("NO_BAND") >= 0) value = "1";
      });
    }
    std::vector<int> width((size_t)fq.columns(), -1);  // width column of each width or bandwidth column
    int firstWidth = -1;
    // Found in a pass of its own, so that a bandwidth column standing before the first width
    // column can still refer to it.
    for (int c = 0; c < fq.columns(); ++c)
      if (zid::IsChanWidthColumn(fq.ColumnName(c)) && firstWidth < 0) firstWidth = c;
    for (int c = 0; c < fq.columns(); ++c) {
      char t = fq.ParseFormat(c).type;
      CString name = fq.ColumnName(c);
      if ((t == 'E' || t == 'D') && (zid::IsChanWidthColumn(name) || zid::IsBandwidthColumn(name)))
        width[(size_t)c] = zid::IsChanWidthColumn(name) ? c : firstWidth;
    }
    std::vector<int> repeat;
    for (int c = 0; c < fq.columns(); ++c) repeat.push_back(fq.ParseFormat(c).repeat);
    const double channels = inChannels_;
    auto cell = [&](int r, int c, int k, double& v) {
      int wc = width[(size_t)c];
      // Supplies nothing for a column without a width source, or for elements beyond those the
      // width column has.
      if (wc < 0 || k >= fq.ParseFormat(wc).repeat) return 0;
      // One channel now spans all the former ones: 64 channels of 500000 become 32000000, for
      // width and bandwidth alike.
      v = channels * fq.Number(r, wc, k);
      return 1;
    };
    // The first element of row 0 also supplies the CHAN_BW keyword; without a width column or a
    // row the keyword is left alone.
    double bw = firstWidth >= 0 && fq.rows() > 0 ? channels * fq.Number(0, firstWidth, 0) : 0.0;
    bool haveBW = firstWidth >= 0 && fq.rows() > 0;
    return zid::ReshapeTable(fq, repeat, {}, cell, [&](const CString& name, CString& value) {
      if (name.Find("NO_CHAN") >= 0) value = "1";
      if (haveBW && name.Find("CHAN_BW") >= 0) value.Format("%.5E", bw);
    });
  }

private:
  bool ifs_;
  zid::ValueAverager averager_;
  int inIFs_ = 0, inChannels_ = 0;
};

int Collapse(const CString& input, const CString& output, CProgressCtrl* progress, int* cancel, bool ifs) {
  zid::ClearFlag(cancel);
  // With fewer than two IFs or channels there is nothing to average.
  auto check = [&](AUVXFile& in) { return (ifs ? in.IFs() : in.channels()) >= 2; };
  return zid::RewriteThrough(input, output, 0, 0, check, [&](AUVXFile& in, AUVXFile& out) {
    CollapseHooks hooks(ifs, cancel);
    return zid::RunTransform(in, out, progress, hooks);
  });
}

}  // namespace

ASaveAndSQWork::ASaveAndSQWork(AUVXFile* in, AUVXFile* out, CProgressCtrl* progress)
    : AWork2ZID(in, out, progress, nullptr) {}

int ASaveAndSQWork::Working(AUVXGroup& group, AUVXVisibility& vis, int) {
  if (group.flags != 0) return 0;
  const AUVXComplex* v = vis.lpArray();
  const int n = vis.count();
  if (m_bAllValues) {
    // Written as a negation so that a NaN weight also drops the record. Weights 1, 0, 2 fail here
    // but pass the looser test below.
    for (int k = 0; k < n; ++k)
      if (!(v[k].weight > 0)) return 0;
    return 1;
  }
  for (int k = 0; k < n; ++k)
    if (v[k].weight > 0) return 1;
  return 0;
}

int SaveAndSQ(const CString& input, const CString& output, CProgressCtrl* progress, bool allValues) {
  return zid::RewriteThrough(input, output, kSaveBuffer, 1, nullptr, [&](AUVXFile& in, AUVXFile& out) {
    ASaveAndSQWork work(&in, &out, progress);
    // Must be set before Run, since Working reads it for the records.
    work.m_bAllValues = allValues;
    return work.Run();
  });
}

int SQFromIF(const CString& input, const CString& output, CProgressCtrl* progress, int* cancel) {
  return Collapse(input, output, progress, cancel, true);
}

int SQFromChannel(const CString& input, const CString& output, CProgressCtrl* progress, int* cancel) {
  return Collapse(input, output, progress, cancel, false);
}
