// The main frame's spatial editing commands: UV plane, UV radius and (u, v, w) of the current source and setup.
#include "AEUVWindows.h"
#include "app/CMainFrame.h"
#include "zid/AUVXSources.h"

namespace {

// The current source's number and name; 0 when there is none.
int CurrentSource(CMainFrame& f, CString& name) {
  const int n = f.CurrentSourceNumber();
  if (n == 0 || !f.sourceTable || f.sourceIndex < 0 || f.sourceIndex >= f.sourceTable->count()) return 0;
  name = (*f.sourceTable)(f.sourceIndex).Name();
  return n;
}

}  // namespace

void CMainFrame::OnSpatialUVPlane() {
  CString name;
  if (int source = CurrentSource(*this, name)) RunUVPlaneEditor(this, currentFile, source, CurrentSetupId(), name);
}

void CMainFrame::OnSpatialRadius() {
  CString name;
  if (int source = CurrentSource(*this, name)) RunUVRadiusEditor(this, currentFile, source, CurrentSetupId(), name);
}

void CMainFrame::OnSpatialUVW() {
  CString name;
  if (int source = CurrentSource(*this, name)) RunUVWEditor(this, currentFile, source, CurrentSetupId(), name);
}
