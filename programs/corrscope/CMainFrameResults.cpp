// The correlation results of the main frame: menu 140's kinds run the values dialog on the current baseline
// and open a result child on the file it wrote.
#include <algorithm>

#include <platcore/files.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXStokes.h>
#include <zid/AStokesMix.h>

#include "CMainFrame.h"
#include "res/resource.h"
#include "results/CorrscopeChNumDlg.h"
#include "results/Corrscope_CRWnd.h"
#include "results/Corrscope_CRWorkDlg.h"

using namespace corrscope;

namespace {
// A linear search by antenna number, not by position in the table. A number that is not listed is
// returned as its digits, so 12 becomes "12" and the title still names both ends of the baseline.
CString antennaName(const AUVXAntenns& an, int number) {
  for (int i = 0; i < an.count(); ++i)
    if (an(i).number == number) return an(i).Name();
  CString s;
  s.Format("%d", number);
  return s;
}
}  // namespace

// The window receives the bare title, while the frame's caption has the prefix of the kind in
// front of it.
int CMainFrame::OpenResultChild(const CString& path, int kind, const CString& title) {
  auto* w = new Corrscope_CRWnd;
  if (!w->SetParameters(path, kind, title)) {
    delete w;  // takes the file with it
    return 0;
  }
  auto* f = new AMDIChildFrame;
  f->SetChild(w);
  if (!f->Create(nullptr, CRKindPrefix(kind) + title, GetNewChildStyle(), CFrameWnd::rectDefault, this)) return 0;
  f->ShowWindow(SW_SHOW);
  MDIActivate(f);
  return 1;
}

int CMainFrame::RunResult(int kind) {
  if (kind < 0 || kind >= crKinds) return 0;
  const AUVXSourceItem* srcItem = CurrentSourceItem();
  if (!srcItem) return 0;
  const AUVXFqTbl& fq = work_.FqTable();
  if (fq.GetIFs() < 1 || fq.GetFreqSels() < 1) return 0;
  ABitArray IFs;
  if (!MarkedIFs(IFs)) return 0;
  // The channel stays -1 for kinds from crMeanPhase on, unless they are one of the two one-channel
  // kinds. Those two ask for a channel, and the other kinds below crMeanPhase reuse the last one
  // chosen without asking.
  int channel = -1;
  if (kind == crPhase1ch || kind == crAmpl1ch) {
    CorrscopeChNumDlg dlg(fq.GetChannels(), resultChannel_, this);
    if (dlg.DoModal() != IDOK) return 0;
    // Stored in the member as well, so the next channel dialog opens with this choice.
    channel = resultChannel_ = dlg.channel;
  } else if (kind < crMeanPhase) {
    channel = resultChannel_;
  }
  AUVXFile file;
  if (!file.Open(work_.CurrentFile(), 0)) return 0;

  const AUVXSourceItem& src = *srcItem;
  Corrscope_CRWorkDlg dlg(this);
  dlg.file = &file;
  dlg.source = src.ID;
  const int stokesIndex = std::max(0, m_wndWorkFrame.StokesIndex());
  dlg.stokesIndex = stokesIndex;
  dlg.fqId = fq.GetFreqSelID(0);
  dlg.fq = &fq;
  dlg.IFMask = &IFs;
  dlg.baseline = SearchedBaseline();
  dlg.zidPath = work_.CurrentFile();
  // Kinds up to and including crPhasePM run with mode 1, later ones with 0, so the order of the
  // kind constants matters here.
  dlg.corrMode = kind <= crPhasePM ? 1 : 0;
  dlg.channel = channel;
  if (dlg.DoModal() != IDOK) return 0;

  const int code = m_wndWorkFrame.StokesCode();
  const AUVXAntenns& an = work_.Antennas();
  CString name = src.Name();
  name.TrimRight();
  // Read from the dialog after it has closed, so the title names the baseline the dialog ended
  // with and not the table's row.
  const ABaseLineItem& b = dlg.baseline;
  const CString title = name + ", " + AStokesItem(stokesIndex, code).asString() + ",  " + antennaName(an, b.tlsc1()) + "-" +
                        antennaName(an, b.tlsc2()) + "(" + b.asString() + ")";
  return OpenResultChild(dlg.resultPath, kind, title);
}

// The kind is the distance from ID_RESULT_FIRST, so the command ids must run in the same order as
// the kinds. RunResult rejects a distance outside its range, and TRUE is returned whether or not a
// child opened.
BOOL CMainFrame::OnResultCommand(UINT id) {
  RunResult((int)id - ID_RESULT_FIRST);
  return TRUE;
}
