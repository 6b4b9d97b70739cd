// The view commands of the main frame: the cross spectrum and correlation view of one baseline, and the spectrum
// and RR/LL views, each a loop of its parameter dialog and graph, and weak-pulse dropping's chain of dialogs.
#include <algorithm>

#include <zid/AUVXFile.h>

#include "CMainFrame.h"
#include "workspace/CorrscopeReadDlg.h"
#include "corrpower/CorrscopeVCorrPowerDlg.h"
#include "freqview/AFV_Graph.h"
#include "freqview/CorrscopeFreqViewDlg.h"
#include "pulsar/ACorrscopePulsar4.h"
#include "rrll/ARRLL_T_Graph.h"
#include "rrll/CorrscopeRRLL_T_Dlg.h"

// The file is opened once and stays open through all passes, since Prepare hands it to the dialog.
// It closes on return, so the dialog must not read from it afterwards.
int CMainFrame::RunReadView(CorrscopeReadDlg& dlg, const std::function<void(const CString& source)>& showGraph) {
  const AUVXSourceItem* src = CurrentSourceItem();
  if (!src) return 0;
  AUVXFile file;
  if (!file.Open(work_.CurrentFile(), 0)) return 0;
  CString name = src->Name();
  name.TrimRight();
  dlg.Prepare(file, src->ID, work_.Baselines(), work_.Antennas());
  int graphs = 0;
  // An accepted dialog is followed by its graph and then shown again with the settings it holds.
  while (dlg.DoModal() == IDOK) {
    showGraph(name);
    ++graphs;
  }
  return graphs;
}

// The lambda refers to the local dialog. This works because RunReadView calls it only before
// returning, when the reader holds the results of the pass just accepted.
int CMainFrame::RunFreqView() {
  CorrscopeFreqViewDlg dlg(this);
  return RunReadView(dlg, [&](const CString& name) {
    ShowFreqViewGraph(dlg.reader.results, dlg.reader.visType, name, dlg.reader.refFreq, this);
  });
}

int CMainFrame::RunRRLL() {
  CorrscopeRRLL_T_Dlg dlg(this);
  return RunReadView(dlg, [&](const CString& name) { ShowRRLLGraph(dlg.MakeAxis(name), this); });
}

// The dialog is a viewer, so its exit code is ignored and 1 means only that it was run. It keeps
// pointers to the local file and IF array, which live until DoModal returns.
int CMainFrame::RunCorrSpec(int funcType) {
  const AUVXSourceItem* src = CurrentSourceItem();
  if (!src) return 0;
  ABitArray IFs;
  if (!MarkedIFs(IFs)) return 0;
  AUVXFile file;
  if (!file.Open(work_.CurrentFile(), 0)) return 0;
  CorrscopeVCorrSpecDlg dlg(this);
  dlg.file = &file;
  dlg.source = src->ID;
  dlg.fq = &work_.FqTable();
  dlg.IFMask = &IFs;
  dlg.baseline = SearchedBaseline();
  dlg.stokesIndex = std::max(0, m_wndWorkFrame.StokesIndex());
  // A combo without a selection reports -1, which becomes 0, the real part.
  dlg.visAs = std::max(0, m_cbVisKind.GetCurSel());
  dlg.funcType = funcType;
  dlg.sourceName = src->Name();
  dlg.sourceName.TrimRight();
  dlg.antennas = &work_.Antennas();
  dlg.DoModal();
  return 1;
}

int CMainFrame::RunDropWeak() {
  const AUVXSourceItem* src = CurrentSourceItem();
  if (!src) return 0;
  ABitArray IFs;
  const int marked = MarkedIFs(IFs);
  if (marked == 0) return 0;
  if (marked > 1) {
    AfxMessageBox("Please select only one IF", MB_OK);
    return 0;
  }
  // Exactly one bit is set at this point, so the first one found is the marked IF. Marks 0, 0, 1,
  // 0 give IF 2, counted from 0.
  int IF = 0;
  while (IF < IFs.count() && !IFs(IF)) ++IF;
  AUVXFile file;
  if (!file.Open(work_.CurrentFile(), 0)) return 0;
  const ABaseLineItem b = SearchedBaseline();
  ACorrscopePulsar4WorkDlg work(this);
  work.file = &file;
  work.source = src->ID;
  work.stokesIndex = std::max(0, m_wndWorkFrame.StokesIndex());
  work.IF = IF;
  work.ant1 = b.tlsc1();
  work.ant2 = b.tlsc2();
  if (work.DoModal() != IDOK) return 0;
  // The second and third dialogs work through pointers on the item list of the first, so that
  // dialog object must outlive both. Cancelling either of the first two ends the chain before the
  // write dialog is reached.
  ACorrscopePulsar4GraphDlg graph(this);
  graph.items = &work.items;
  if (graph.DoModal() != IDOK) return 0;
  ACorrscopePulsar4WriteDlg write(this);
  write.file = &file;
  write.path = work_.CurrentFile();
  write.stokesIndex = work.stokesIndex;
  write.IF = IF;
  write.items = &work.items;
  write.DoModal();
  // Success is judged by the write dialog's own result, where 0 is good, and not by the button
  // that closed it.
  return write.result == 0 ? 1 : 0;
}
