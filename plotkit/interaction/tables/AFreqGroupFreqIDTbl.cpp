/*
 * Forwards the setup table's notices to the group table of the editor both live in; outside such
 * an editor the lookup gives null and they are dropped.
 */
#include "interaction/tables/AFreqGroupFreqIDTbl.h"

#include "interaction/tables/AFreqGroupTbl.h"
#include "interaction/tables/AFreqGroupsWnd.h"

namespace {
AFreqGroupTbl* groupTableOf(CWnd& table) {
  auto* editor = AFreqGroupsWnd::Of(table);
  return editor ? &editor->GroupTable() : nullptr;
}
}  // namespace

void AFreqGroupFreqIDTbl::SendChangeFreqID(int index) {
  if (AFreqGroupTbl* t = groupTableOf(*this)) t->ChangeFreqID(index);
}

void AFreqGroupFreqIDTbl::SendChangeState(int marked) {
  if (AFreqGroupTbl* t = groupTableOf(*this)) t->ChangeState(marked);
}
