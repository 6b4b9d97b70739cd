// The main frame's baseline and frequency editing commands.
#include <atomic>
#include <memory>
#include <thread>

#include <platcore/uihooks.h>
#include <platgui/CPaintDC.h>

#include "app/CMainFrame.h"
#include "app/WaitWithMessageLoop.h"
#include "edit/ABLDlg.h"
#include "edit/AEBLTDlg.h"
#include "edit/AEFqViewDlgs.h"
#include "edit/AEIFRefMarkTbl.h"
#include "edit/ASrcPolEditDlg.h"
#include "edit/BaselineFlags.h"
#include "edit/RemoveParts.h"
#include "res/resource.h"
#include "windows/AProgressCtrl.h"
#include "zid/ABaseLine.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXFqTbl.h"
#include "zid/AUVXFreqs.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXStokes.h"
#include "zid/AUVXTable.h"

void CMainFrame::OnBaselines() {
  if (!sourceTable) return;
  AUVXFile f;
  if (!f.Open(currentFile, 0)) return;
  const int source = CurrentSourceNumber();
  AUVXBaseLines all;
  if (std::unique_ptr<AUVXTable> bl(f.GetTable("BL")); bl) all.Init(*bl);
  ABaseLine set(all, source);
  // The dialog edits set through its pointer, so the old flags must be copied before it opens.
  const ABaseLine reference = set;
  ABLDlg dlg(&set, this);
  if (dlg.DoModal() != IDOK) return;
  // OK without a changed flag ends here, before anything is written.
  if (ChangedBaselines(set, reference).count() == 0) return;
  CString error;
  int ok;
  {
    CWaitCursor wait;
    std::unique_ptr<AProgressCtrl> bar(CreateStatusProgress(0, false));
    statusBar.SetPaneText(0, ResString(IDS_UPDATING_TLSC));
    ok = ApplyBaselineMarks(f, source, set, reference, bar.get(), error);
    // A failed Close counts as a failed update, since the changes have not surely reached the
    // file. The block ends before the message, so the wait cursor and the progress bar are gone by
    // then.
    if (ok && !f.Close()) {
      ok = 0;
      error = "Can`t write file: " + currentFile;
    }
  }
  statusBar.SetPaneText(0, ResString(AFX_IDS_IDLEMESSAGE));
  if (!ok) AfxMessageBox(error, MB_OK);
}

void CMainFrame::OnTelescopes() {
  if (!sourceTable) return;
  AUVXFile f;
  if (!f.Open(currentFile, 0)) return;
  const int source = CurrentSourceNumber();
  AEBLTDlg dlg(this);
  dlg.SetUp(&f, source);
  // Taken after SetUp has filled the baselines and before the dialog can edit them; the worker
  // compares the two sets.
  const ABaseLine reference = dlg.baselines;
  if (dlg.DoModal() != IDOK) return;
  // The worker uses f and other locals by reference, so no other command may start from the frame
  // until it has been joined.
  EnableWindow(FALSE);
  std::unique_ptr<AProgressCtrl> bar(CreateStatusProgress(4, false));
  statusBar.SetPaneText(0, ResString(IDS_UPDATING_TLSC));
  CString error;
  int ok = 0;
  std::atomic<int> done{0};
  // The worker owns the file while the frame is disabled; its failure is told here.
  std::thread worker([&] {
    ok = ApplyTelescopeMarks(f, source, dlg.baselines, reference, bar.get(), error);
    // Set last, because it ends the wait below. ok and error are plain variables, which this
    // thread reads after the join.
    done = 1;
  });
  WaitWithMessageLoop(done);
  worker.join();
  EnableWindow(TRUE);
  // The bar is removed once the worker, which reports to it, has ended.
  bar.reset();
  if (ok && !f.Close()) {
    ok = 0;
    error = "Can`t write file: " + currentFile;
  }
  statusBar.SetPaneText(0, ResString(AFX_IDS_IDLEMESSAGE));
  if (!ok) AfxMessageBox(error, MB_OK);
}

void CMainFrame::OnDiffPhase() {
  ABitArray marks;
  AArray<int> references;
  {
    // The file and the dialog live in this block, so the file is closed before it is rewritten
    // under the same name. The marks and references are copied out because they belong to the
    // dialog.
    AUVXFile f;
    // A phase difference needs a second channel to refer to.
    if (!f.Open(currentFile, 0) || f.channels() < 2) return;
    AEIFRefMarkDlg dlg(&f, this);
    if (dlg.DoModal() != IDOK) return;
    marks = dlg.table.marks;
    references = dlg.table.references;
  }
  int ok;
  {
    CWaitCursor wait;
    std::unique_ptr<AProgressCtrl> bar(CreateStatusProgress(2, true));
    statusBar.SetPaneText(0, ResString(IDS_UPDATING));
    ok = RewriteDifferentialPhase(currentFile, currentFile, marks, references, bar.get());
  }
  statusBar.SetPaneText(0, ResString(AFX_IDS_IDLEMESSAGE));
  if (!ok) AfxMessageBox("Can`t rewrite file: " + currentFile, MB_OK);
}

void CMainFrame::OnEditSources() {
  ASrcPolEditDlg dlg(this);
  // The setup and IF tables keep pointers to these three objects, so they stand outside the block
  // that closes the file and last as long as the dialog runs.
  AUVXFqTbl fq;
  ABitArray setups, ifs;
  {
    AUVXFile f;
    if (!f.Open(currentFile, 0)) return;
    if (std::unique_ptr<AUVXTable> su(f.GetTable("SU")); su) dlg.sourceTable.sources.Init(*su);
    dlg.sourceTable.checks.GrowBy(dlg.sourceTable.sources.count());
    // Sources start checked and the file's own Stokes values start as products, so the dialog
    // opens with everything kept.
    for (int k = 0; k < dlg.sourceTable.checks.count(); ++k) dlg.sourceTable.checks(k) = 1;
    fq.Init(f);
    dlg.fileStokes = AUVXStokes(f);
    for (int k = 0; k < dlg.fileStokes.count(); ++k)
      dlg.products.Add(AStokesMix(0, AStokesItem(k, dlg.fileStokes(k)), AStokesItem(-1, 0)));
  }
  // Both calls size the empty bit arrays to the table's setups and IFs and set the bits, so an
  // untouched table keeps all its rows.
  dlg.setupTable.SetParameters(&fq, &setups);
  dlg.ifTable.SetParameters(&fq, &ifs);
  if (dlg.DoModal() != IDOK) return;
  AKeptParts keep;
  for (int k = 0; k < dlg.sourceTable.sources.count() && k < dlg.sourceTable.checks.count(); ++k)
    if (dlg.sourceTable.checks(k)) keep.sources.push_back(dlg.sourceTable.sources(k).ID);
  // The dialog's tables wrote their marks into these arrays directly, so they already hold the
  // choice.
  keep.setups = setups;
  keep.ifs = ifs;
  keep.products = dlg.products;
  CString error;
  int ok;
  {
    CWaitCursor wait;
    std::unique_ptr<AProgressCtrl> bar(CreateStatusProgress(0, false));
    statusBar.SetPaneText(0, ResString(IDS_UPDATING_TLSC));
    ok = RemoveParts(currentFile, currentFile, keep, bar.get(), error);
  }
  statusBar.SetPaneText(0, ResString(AFX_IDS_IDLEMESSAGE));
  if (!ok) {
    AfxMessageBox(error, MB_OK);
    return;
  }
  // The rewritten file may have fewer sources, setups or IFs than the one on display, so it is
  // opened anew.
  OpenEditedFile(currentFile);
}

void CMainFrame::OnFreqChannels() {
  if (!sourceTable) return;
  AUVXFile f;
  if (!f.Open(currentFile, 0)) return;
  const int source = CurrentSourceNumber(), setup = CurrentSetupId();
  AFqViewChoice choice;
  AUVXPosition index;
  if (std::unique_ptr<AUVXTable> nx(f.GetTable("NX")); nx) index.Init(*nx);
  AUVXAntenns antennas;
  if (std::unique_ptr<AUVXTable> an(f.GetTable("AN")); an) antennas.Init(*an);
  AUVXBaseLines all;
  if (std::unique_ptr<AUVXTable> bl(f.GetTable("BL")); bl) all.Init(*bl);
  ABaseLine baselines(all, source);
  baselines.deleteUnMarkItem();
  AUVXStokes stokes(f);
  AUVXFreqs freqs(f, setup);
  // One bit per channel of each IF: 2 IFs of 16 channels need 32 bits, and a file without an IF
  // axis counts as one IF and needs 16.
  ABitArray mask((f.IFs() > 0 ? f.IFs() : 1) * f.channels());
  mask = 1;
  // Finds the time span of this source and setup, which then serves as the first choice.
  FreqViewTimes(index, source, setup, choice.validStart, choice.validStop);
  choice.start = choice.validStart;
  choice.stop = choice.validStop;
  // After a view closes, the parameter dialog returns with the previous choice and mask, since
  // both live outside the loop. Leaving that dialog without OK ends the command.
  for (;;) {
    AEFqViewParDlg par(&choice, &freqs, &mask, &baselines, &antennas, &stokes, this);
    if (par.DoModal() != IDOK) return;
    AArray<int> records;
    int kept;
    {
      CWaitCursor wait;
      std::unique_ptr<AProgressCtrl> bar(CreateStatusProgress(2, true));
      statusBar.SetPaneText(0, ResString(IDS_READING));
      // The question is passed in as a callback, to be asked during the selection if there are too
      // many points; Yes goes on with a shortened time interval.
      kept = SelectFreqRecords(f, source, setup, baselines, mask, choice.stokes, choice.start, choice.stop, bar.get(),
                               [] {
                                 return AfxMessageBox("Too many points. Do you want continue and truncate time interval?",
                                                      MB_YESNO) == IDYES;
                               },
                               records);
    }
    statusBar.SetPaneText(0, ResString(AFX_IDS_IDLEMESSAGE));
    // With nothing selected, the user goes back to the parameters instead of seeing an empty view.
    if (!kept) continue;
    // The graphs take the band in Hz, so 1400 MHz becomes 1.4e9. They hold a pointer to this
    // array, which outlives the modal view.
    const double band[2] = {choice.minMHz * 1e6, choice.maxMHz * 1e6};
    AEFQVIEWDLG view(records, &f, &mask, &freqs, choice, band, this);
    view.DoModal();
  }
}
