/*
 * Rewrites a file with only the chosen sources, setups, IFs and Stokes products. RemoveParts first
 * has the check lambda turn the keep bits into lists of IF indexes and setup IDs, then runs the
 * transform with hooks that hold references to those lists. The hooks filter records, rebuild each
 * kept visibility, and adjust the header and the FQ table to the same lists, so all of them agree
 * on the new shape. Errors found in the hooks travel back through the shared error string.
 */
#include "edit/RemoveParts.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "zid/AUVXFile.h"
#include "zid/AUVXFqTbl.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXVisibility.h"
#include "zid/ZIDTransform.h"

namespace {

// Stores references only, so the kept parts, both lists and the error string must outlive the
// transform.
class RemoveHooks : public zid::RewriteHooks {
public:
  RemoveHooks(const AKeptParts& keep, const std::vector<int>& ifs, const std::vector<int>& setupIds, int inIFs,
              CString& error)
      : RewriteHooks(nullptr), keep_(keep), ifs_(ifs), setupIds_(setupIds), inIFs_(inIFs), error_(error) {}

  void ChangeHeader(AUVXHeader& h, AUVXFile&) override {
    const int n = std::min(keep_.products.count(), 8);
    h.stokes.nStokes = (int16_t)n;
    // Unused codes are set to 0 so that none of the input's codes stay behind.
    for (int k = 0; k < 8; ++k) h.stokes.codes[k] = (int16_t)(k < n ? ProductCode(keep_.products(k)) : 0);
    h.IFs = (int32_t)ifs_.size();
  }

  int Working(AUVXGroup& g, AUVXVisibility& vis, AUVXVisibility& out, int record) override {
    // Compares the setup's ID, not its FQ row number, which is why the list was translated
    // beforehand.
    if (std::find(setupIds_.begin(), setupIds_.end(), (int)g.fqSel) == setupIds_.end()) return 0;
    if (std::find(keep_.sources.begin(), keep_.sources.end(), (int)g.source) == keep_.sources.end()) return 0;
    return RewriteHooks::Working(g, vis, out, record);
  }

  void Build(const AUVXVisibility& in, AUVXVisibility& out) override {
    const int channels = in.channels(), products = out.stokes();
    for (size_t j = 0; j < ifs_.size(); ++j)
      for (int c = 0; c < channels; ++c) {
        // Points at the first Stokes value of the input IF; each product picks its positions from
        // there. With ifs_ = {1, 3}, output IF 0 reads input IF 1 and output IF 1 reads input IF
        // 3.
        const AUVXComplex* values = in.lpArray() + in.index(c, ifs_[j], 0);
        for (int k = 0; k < products; ++k) out(c, (int)j, k) = keep_.products(k).GetVisible(values, 0);
      }
  }

  int ReplaceTable(AUVXTable& table, std::unique_ptr<AUVXTable>& replacement) override {
    replacement.reset();
    if (table.code() != AUVXTable::toHash("FQ", 0)) return 1;
    AArray<int> drop;
    for (int r = 0; r < table.rows() && r < keep_.setups.count(); ++r)
      if (!keep_.setups(r)) drop.Add(r);
    // Rows are collected first and deleted in one call, so their numbers stay valid while
    // collecting.
    if (drop.count() > 0) table.DeleteRows(drop);
    // With every IF kept the columns already fit, and the trimmed table stays in use.
    if ((int)ifs_.size() == inIFs_) return 1;
    replacement.reset(NewFQ(table));
    return replacement != nullptr;
  }

  AUVXTable* NewFQ(const AUVXTable& fq) override {
    CString problem = FQLayoutProblem(fq);
    if (!problem.IsEmpty()) {
      error_ = problem;
      return nullptr;
    }
    const int n = (int)ifs_.size();
    std::vector<int> repeat((size_t)fq.columns());
    for (int c = 0; c < fq.columns(); ++c) {
      AXTblFormat f = fq.ParseFormat(c);
      CString name = fq.ColumnName(c);
      bool id = name.Find("FREQID") >= 0 || name.Find("FRQSEL") >= 0;
      // A column repeating once per input IF shrinks to the kept count: with 4 IFs and 2 kept, a
      // repeat of 4 becomes 2 and a repeat of 1 stays. ID columns hold one value per row, so they
      // are exempt even if their repeat matches.
      repeat[(size_t)c] = !id && f.repeat == inIFs_ ? n : f.repeat;
    }
    auto keys = [n](const CString& name, CString& value) {
      if (name.Find("NO_IF") >= 0 || name.Find("NO_BAND") >= 0) value.Format("%d", n);
    };
    AUVXTable* t = zid::ReshapeTable(fq, repeat, ifs_, nullptr, keys);
    if (!t) error_ = "The FQ table can not be cut to the kept IFs";
    return t;
  }

private:
  const AKeptParts& keep_;
  const std::vector<int>& ifs_;
  const std::vector<int>& setupIds_;
  int inIFs_;
  CString& error_;
};

}  // namespace

int ProductCode(const AStokesMix& mix) {
  if (mix.code != 0) return mix.code;
  return mix.A.pos >= 0 ? mix.A.code : mix.B.code;
}

CString FQLayoutProblem(const AUVXTable& fq) {
  int64_t bytes = 0;
  for (int c = 0; c < fq.columns(); ++c) {
    AXTblFormat f = fq.ParseFormat(c);
    // strchr also finds the terminating zero, so a type of 0 needs its own test.
    if (!std::strchr("ALIEJD", f.type) || f.type == 0 || f.repeat < 0)
      return "The FQ table has a column of an unknown type: " + fq.ColumnName(c);
    bytes += (int64_t)f.repeat * AXTblFormat::ElementSize(f.type);
  }
  if (bytes != fq.rowSize()) return "The FQ table's columns do not fit its rows";
  return CString();
}

int RemoveParts(const CString& input, const CString& output, const AKeptParts& keep, CProgressCtrl* progress,
                CString& error) {
  error.Empty();
  // The upper limit matches the eight Stokes codes the header is given.
  if (keep.sources.empty() || keep.products.count() < 1 || keep.products.count() > 8) {
    error = "Nothing to keep";
    return 0;
  }
  std::vector<int> ifs, setupIds;
  int inIFs = 1;
  auto check = [&](AUVXFile& in) {
    // A file without an IF axis is treated as having one IF.
    inIFs = in.IFs() > 0 ? in.IFs() : 1;
    for (int i = 0; i < inIFs && i < keep.ifs.count(); ++i)
      if (keep.ifs(i)) ifs.push_back(i);
    AUVXFqTbl fq(in);
    for (int r = 0; r < fq.GetFreqSels() && r < keep.setups.count(); ++r)
      if (keep.setups(r)) setupIds.push_back(fq.GetFreqSelID(r));
    // Every product must take positions of the file's Stokes list.
    for (int k = 0; k < keep.products.count(); ++k) {
      const AStokesMix& m = keep.products(k);
      for (const AStokesItem& it : {m.A, m.B})
        if (it.pos >= in.stokes()) return 0;
      if (m.A.pos < 0 && m.B.pos < 0) return 0;
      // A combination needs both items, while a plain product needs just one.
      if (m.code != 0 && (m.A.pos < 0 || m.B.pos < 0)) return 0;
    }
    return !ifs.empty() && !setupIds.empty() ? 1 : 0;
  };
  int ok = zid::RewriteThrough(input, output, 0, 0, check, [&](AUVXFile& in, AUVXFile& out) {
    RemoveHooks hooks(keep, ifs, setupIds, inIFs, error);
    return zid::RunTransform(in, out, progress, hooks);
  });
  // A more precise message left by a hook takes precedence over this general one.
  if (!ok && error.IsEmpty()) error = "Can`t rewrite file: " + output;
  return ok;
}
