/*
 * Shows the uv-plane of the selected setups, prints it and hands the selection to the imager.
 * SetParameters supplies both the graph and the hand-off, so it must be called before the dialog
 * opens.
 */
#include "MultibandUVPlaneDlg.h"

#include <axes/A2_3DAxis.h>
#include <foundation/FilePath.h>
#include <platcore/CWinApp.h>
#include <platcore/msgqueue.h>
#include <platgui/winapi.h>
#include <print/APrintOut.h>
#include <print/APrinter.h>

#include "AUVPGraph.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(MultibandUVPlaneDlg, CDialog)
  ON_BN_CLICKED(IDC_UVP_PRINT, OnPrint)
  ON_BN_CLICKED(IDC_UVP_TRANSMIT, OnTransmit)
END_MESSAGE_MAP()

MultibandUVPlaneDlg::MultibandUVPlaneDlg(CWnd* parent) : CDialog(IDD_UVPLANE, parent), handOffFolder(getExePath()) {}

void MultibandUVPlaneDlg::SetParameters(const AObjArray<CString>& paths, const AObjArray<AUVXFqTbl>& tables,
                                        const AObjArray<ABitArray>& selections, const AArray<int>& sources,
                                        double lowest, double highest, double uMax, double vMax) {
  // Only addresses are kept: the caller's arrays must outlive the dialog, and the hand-off reads
  // the selections as they stand at that moment.
  paths_ = &paths;
  tables_ = &tables;
  selections_ = &selections;
  sources_ = &sources;
  lowest_ = lowest;
  highest_ = highest;
  uMax_ = uMax;
  vMax_ = vMax;
}

BOOL MultibandUVPlaneDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* axis = new A2_3DAxis(-1, 1, nullptr, 305);
  graph = new AUVPGraph(axis);
  graph->SetParameters(paths_, tables_, selections_, sources_, lowest_, highest_, uMax_, vMax_);
  axis->setNameOX("U");
  axis->setNameOY("V");
  axis->setNameOZ("");
  plane.SetAxis(axis);
  plane.UpDateControl("", this, IDC_UVP_PLANE, WS_CHILD | WS_VISIBLE | WS_BORDER);
  return TRUE;
}

void MultibandUVPlaneDlg::OnPrint() {
  APrinter printer(AfxGetApp());
  APrintOut out("UV-Plane");
  // The printout takes its picture from the plane's window, so it prints the axis set up in
  // OnInitDialog.
  out.SetPrintWindow(&plane);
  printer.Printing(&out);
}

void MultibandUVPlaneDlg::OnTransmit() {
  if (!paths_ || !selections_) return;
  CString folder = handOffFolder;
  // The file name is appended directly, so "/data" without the slash would give
  // "/datamfs_qel0.dat". The empty test comes first because an empty string has no last character.
  if (folder.IsEmpty() || folder[folder.GetLength() - 1] != '/') folder += "/";
  lastHandOff = TransmitToImager(folder, *paths_, *selections_, uMax_, vMax_, imagerWaitMs, [] {
    MSG msg;
    // Empties the message queue on each turn of the wait, so the windows keep repainting while the
    // imager starts.
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  });
  // The status line belongs to the parent; without one the outcome is only in lastHandOff.
  CWnd* status = GetParent() ? GetParent()->GetDlgItem(IDC_STATUS) : nullptr;
  // A missing file is tested first, since posted is 0 in that case too and the next branch would
  // name a file that does not exist.
  if (lastHandOff.number < 0) {
    if (status) status->SetWindowText("No hand-off file written: mfs_qel0.dat to mfs_qel9.dat are in use.");
  } else if (!lastHandOff.posted) {
    if (status) status->SetWindowText("Imager not found; hand-off file " + lastHandOff.name + " kept.");
  } else if (status) {
    status->SetWindowText("Sent to the imager: " + lastHandOff.name);
  }
}
