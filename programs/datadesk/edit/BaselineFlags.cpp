/*
 * Carries new baseline flags into a file in two places: the flag byte of the source's records and
 * its rows in the "BL" table. Both Apply functions first reduce the edited set to the baselines
 * that changed, then write the records, and store the table only if that succeeded. They differ in
 * which records are written and in which set goes into the table.
 */
#include "edit/BaselineFlags.h"

#include <memory>

#include "interaction/tables/ATelescopes.h"
#include "zid/ABaseLine.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXPosIndex.h"
#include "zid/AUVXTable.h"

ABaseLine ChangedBaselines(const ABaseLine& edited, const ABaseLine& reference) {
  ABaseLine changed(0, 64);
  for (int k = 0; k < edited.count(); ++k) {
    int at;
    const ABaseLineItem& b = edited(k);
    // A baseline missing from reference counts as changed, and the || keeps reference(at) from
    // being read without a valid index. Baselines found only in reference are not reported.
    if (!reference.hasBase(b, at) || reference(at).flag != b.flag) changed.checkBase(b);
  }
  return changed;
}

int WriteBaselineFlags(AUVXFile& f, int source, const ABaseLine& changed, int onlyDiffering, ABaseLine* met,
                       CProgressCtrl* progress, CString& error) {
  if (changed.count() == 0) return 1;
  AUVXPosIndex walk(&f, source, progress);
  int record;
  AUVXGroup g;
  while (walk.GetIndex(record)) {
    if (!f.SeekUVGroup(record) || !g.load(f)) {
      error.Format("Error reading record #%d", record);
      return 0;
    }
    int at;
    ABaseLineItem key(g.ant1, g.ant2, false);
    if (!changed.hasBase(key, at)) continue;
    uint8_t flag = changed(at).flag;
    if (met) {
      int m;
      if (met->hasBase(key, m)) (*met)(m).flag = flag;
    }
    if (onlyDiffering && g.flags == flag) continue;
    g.flags = flag;
    // Loading moved the file position past the group, so the record is sought again to overwrite
    // it in place.
    if (!f.SeekUVGroup(record) || !g.store(f) || f.Failed()) {
      error.Format("Error writing record #%d", record);
      return 0;
    }
  }
  return 1;
}

int StoreSourceBaselines(AUVXFile& f, int source, const ABaseLine& set, CString& error) {
  std::unique_ptr<AUVXTable> bl(f.GetTable("BL"));
  AUVXBaseLines all;
  // The whole table is read, one source's rows are replaced and the whole is written, which keeps
  // the rows of other sources. Without a "BL" table the set starts empty.
  if (bl) all.Init(*bl);
  all.setSource(set, source);
  std::unique_ptr<AUVXTable> table(all.ToZIDTable());
  if (!table) {
    error = "Can`t make the BL table";
    return 0;
  }
  table->store(f);
  // The table is read back, and its row count must match before the write counts as done.
  std::unique_ptr<AUVXTable> back(f.GetTable("BL"));
  if (f.Failed() || !back || back->rows() != table->rows()) {
    error = "Can`t write the BL table: " + f.ErrorText();
    return 0;
  }
  return 1;
}

int ApplyBaselineMarks(AUVXFile& f, int source, const ABaseLine& edited, const ABaseLine& reference,
                       CProgressCtrl* progress, CString& error) {
  ABaseLine changed = ChangedBaselines(edited, reference);
  if (changed.count() == 0) return 1;
  // A changed baseline without records of the source keeps its old flag in "BL".
  ABaseLine kept = reference;
  if (!WriteBaselineFlags(f, source, changed, 0, &kept, progress, error)) return 0;
  return StoreSourceBaselines(f, source, kept, error);
}

int ApplyTelescopeMarks(AUVXFile& f, int source, const ABaseLine& edited, const ABaseLine& reference,
                        CProgressCtrl* progress, CString& error) {
  ABaseLine changed = ChangedBaselines(edited, reference);
  // An empty change set returns 1 here, so "BL" is still stored when no flag differs.
  if (!WriteBaselineFlags(f, source, changed, 1, nullptr, progress, error)) return 0;
  return StoreSourceBaselines(f, source, edited, error);
}

void FlagByTelescopes(ABaseLine& set, const ATelescopes& telescopes) {
  // With only telescope 2 flagged, baseline 1-2 gets 1 and 1-3 gets 0, also when 3 is not in the
  // list.
  auto flagged = [&](int number) {
    int at;
    return telescopes.HasTelescop(number, at) && telescopes(at).flag != 0;
  };
  for (int k = 0; k < set.count(); ++k) {
    ABaseLineItem& b = set(k);
    b.flag = flagged(b.ant1) || flagged(b.ant2) ? 1 : 0;
  }
}
