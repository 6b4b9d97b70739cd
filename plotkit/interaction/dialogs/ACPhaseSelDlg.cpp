/*
 * Lists the telescope triangles that belong to a reference telescope and rebuilds them when
 * another one is chosen. OnInitDialog creates the triangle object if none is set, fills the combo
 * box and gives the object to the table. OnTlscChange refills that same object, then updates the
 * table's row count and display.
 */
#include "interaction/dialogs/ACPhaseSelDlg.h"

#include <memory>

#include <zid/A3Tlscs.h>
#include <zid/ABaseLine.h>

#include "interaction/tables/A3TlscCmnWnd.h"

BEGIN_MESSAGE_MAP(ACPhaseSelDlg, CDialog)
  ON_CBN_SELCHANGE(IDC_REF_TLSC, OnTlscChange)
END_MESSAGE_MAP()

ACPhaseSelDlg::ACPhaseSelDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent), tlscIds(0, 0, 256) {}

AArray<char>* ACPhaseSelDlg::GetTlscMap() const { return UsableTelescopes(baselines); }

void ACPhaseSelDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_REF_TLSC, refCombo);
}

BOOL ACPhaseSelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!triangles) triangles = baselines ? new A3Tlscs(*baselines, refTlsc) : new A3Tlscs;
  // GetTlscMap's array is owned here and freed on return, so the dialog keeps a copy for later
  // selections.
  std::unique_ptr<AArray<char>> ids(GetTlscMap());
  tlscIds = *ids;
  FillTelescopeList(refCombo, tlscIds, antennas, refTlsc);
  table.SetParameters(triangles);
  table.UpDateControl("", this, IDC_TRIANGLES, WS_GROUP | WS_TABSTOP);
  return TRUE;
}

// The triangles follow the reference telescope, as in the triangle pane; the ticks of the old list go.
void ACPhaseSelDlg::OnTlscChange() {
  int k = refCombo.GetCurSel();
  if (k < 0 || k >= tlscIds.count() || !triangles) return;
  // The combo index is used directly as an index into tlscIds, so the two must keep the same
  // order. The cast gives a signed number even where plain char is unsigned.
  int number = (int8_t)tlscIds(k);
  // Choosing the current telescope again leaves the triangles and their ticks alone.
  if (number == refTlsc) return;
  refTlsc = number;
  triangles->Create(baselines, number);
  table.setRows(triangles->count());
  table.ReConstruct(ASelectRect{1, 1, 1, 1});
}
