/*
 * Gathers what a project keeps about one source and stores it as four consecutive parts: the raw
 * "SU" entry, the groups, the baselines and the selection flag. The record's length varies, so
 * items can only be read in sequence.
 */
#include "project/ZorFFParItem.h"

#include <cstring>

#include <foundation/AFile.h>
#include <zid/AUVXBaseLines.h>
#include <zid/AUVXFqTbl.h>

ZorFFParItem::ZorFFParItem() : baselines(0, 64), selected(1) { std::memset((void*)&source, 0, sizeof(source)); }

ZorFFParItem::ZorFFParItem(AUVXFile& file, const AUVXSourceItem& entry, const AUVXBaseLines& table)
    : source(entry), baselines(0, 64), selected(1) {
  AUVXFqTbl fq(file, entry.ID);
  groups = AFreqGroupArray(fq);
  baselines.Init(table, entry.ID);
  baselines.DeleteEQBase();
}

CString ZorFFParItem::Name() const {
  // The length is bounded by the field, as a name that fills it has no terminator.
  CString s(source.name, (int)strnlen(source.name, sizeof(source.name)));
  s.TrimRight(' ');
  return s;
}

int ZorFFParItem::Store(ABFile& file) const {
  return file.Write(&source, sizeof(source)) && groups.Store(file) && baselines.Store(file) &&
                 file.Write(&selected, 4)
             ? 1
             : 0;
}

int ZorFFParItem::Load(ABFile& file) {
  ZorFFParItem r;
  if (!file.ReadL(&r.source, sizeof(r.source)) || !r.groups.Load(file) || !r.baselines.Load(file) ||
      !file.ReadL(&r.selected, 4))
    return 0;
  r.source.name[sizeof(r.source.name) - 1] = 0;
  *this = r;
  return 1;
}
