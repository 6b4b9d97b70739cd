/*
 * Presents a project's source parameters as table rows, reading each cell live from the project
 * and writing a tick straight back before onCheck runs. The project is borrowed and may be null.
 * SetProject alone sets the row count, so it must be called again after sources are added or
 * removed.
 */
#include "dialogs/ZorFFSourcesTbl.h"

#include "project/ZorFFProject.h"

void ZorFFSourcesTbl::SetProject(ZorFFProject* p) {
  project_ = p;
  SetParameters(p ? p->params.count() : 0, colNumber | colName | colID, 1);
}

CString ZorFFSourcesTbl::GetName(int i) {
  return project_ && i >= 0 && i < project_->params.count() ? project_->params(i).Name() : CString();
}

int ZorFFSourcesTbl::GetID(int i) {
  return project_ && i >= 0 && i < project_->params.count() ? project_->params(i).Number() : 0;
}

int ZorFFSourcesTbl::GetCheck(int i) {
  return project_ && i >= 0 && i < project_->params.count() ? (project_->params(i).selected ? 1 : 0) : 0;
}

void ZorFFSourcesTbl::SetCheck(int i, int on) {
  if (!project_ || i < 0 || i >= project_->params.count()) return;
  project_->params(i).selected = on ? 1 : 0;
  if (onCheck) onCheck(i);
}

void ZorFFSourcesTbl::sendSelectionChange(ASelectRect& old, ASelectRect& current) {
  ASourceViewTbl::sendSelectionChange(old, current);
  // Anchor rows count from 1, so anchor row 3 is reported as 2.
  if (onRow && current.anchorRow != old.anchorRow) onRow(current.anchorRow - 1);
}
