/*
 * Runs the UV calculation on the dialog's observation, asking the user through a callback to
 * accept the UV plane; without an observation it returns 0.
 */
#include "page1/AMCreateUVPaneDlg.h"

#include "page1/AMUVPlaneDlg.h"
#include "uv/AMCreateUVPane.h"

int AMCreateUVPaneDlg::Working() {
  if (!obs) return 0;
  AMWorkLink link = Link();
  AMCreateUVPane run(*obs, link, [this](const CString& path, const AMUVScratchHeader& header) {
    AMUVPlaneDlg dlg(path, header.h.count, obs->freq, this);
    return dlg.DoModal() == IDOK;
  });
  return run.Working();
}
