/*
 * Turns the four menu commands into virtual calls with 1 to mark and 0 to unmark, so derived
 * tables need no message entries for them. NormalSelection and RepaintToggled serve the derived
 * tables before a loop over the selection and after a single toggle.
 */
#include "interaction/tables/AMarkTable.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(AMarkTable, ABMarkTable)
  ON_COMMAND(ID_MARK_SELECTED, OnMark)
  ON_COMMAND(ID_UNMARK_SELECTED, OnUnMark)
  ON_COMMAND(ID_MARK_ALL, OnMarkAll)
  ON_COMMAND(ID_UNMARK_ALL, OnUnMarkAll)
END_MESSAGE_MAP()

AMarkTable::AMarkTable() = default;

AMarkTable::~AMarkTable() = default;

int AMarkTable::GetMenuID() { return IDR_MARK_MENU; }

int AMarkTable::cmMark(int) { return 1; }

int AMarkTable::cmMarkAll(int) { return 1; }

// A drag upwards leaves the anchor below the end: anchor row 7 and end row 3 come back as 3 and 7,
// so loops can count up.
ASelectRect AMarkTable::NormalSelection() const {
  return ASelectRect{std::min(selection.anchorRow, selection.endRow), std::min(selection.anchorCol, selection.endCol),
                     std::max(selection.anchorRow, selection.endRow), std::max(selection.anchorCol, selection.endCol)};
}

void AMarkTable::RepaintToggled() {
  ASelectRect now = selection;
  // The present selection is passed as the new one, so the selected cell stays where it is.
  changeSelection(now, now);
}

void AMarkTable::OnMark() { cmMark(1); }
void AMarkTable::OnUnMark() { cmMark(0); }
void AMarkTable::OnMarkAll() { cmMarkAll(1); }
void AMarkTable::OnUnMarkAll() { cmMarkAll(0); }
