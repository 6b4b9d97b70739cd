/*
 * Connects the table to the source array it points at, answering invalid indexes with empty values
 * and reporting changes through two optional callbacks.
 */
#include "DelayfitSrcCheckTbl.h"

namespace {
bool valid(DelayfitSrcParArray* s, int i) { return s && i >= 0 && i < s->count(); }
}  // namespace

CString DelayfitSrcCheckTbl::GetName(int index) { return valid(sources, index) ? (*sources)(index).name : CString(); }

int DelayfitSrcCheckTbl::GetID(int index) { return valid(sources, index) ? (*sources)(index).sourceId : 0; }

int DelayfitSrcCheckTbl::GetCheck(int index) { return valid(sources, index) ? (*sources)(index).check : 0; }

void DelayfitSrcCheckTbl::SetCheck(int index, int on) {
  if (!valid(sources, index)) return;
  (*sources)(index).check = on ? 1 : 0;
  // Called after storing, because the dialog's callback reads the check marks.
  if (onCheck) onCheck();
}

void DelayfitSrcCheckTbl::sendSelectionChange(ASelectRect& old, ASelectRect& current) {
  ASourceViewTbl::sendSelectionChange(old, current);
  // Row 0 is the heading, so table row 1 is source 0.
  if (onRow && current.anchorRow != old.anchorRow) onRow(current.anchorRow - 1);
}
