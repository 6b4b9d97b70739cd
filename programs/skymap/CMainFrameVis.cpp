// The visibility views of the main frame: the graph commands of the UV-plane bar, the visibility parameters
// dialog and the multi-frequency program's hand-off of its ZID files.
#include <cmath>
#include <cstdio>

#include <foundation/Convert.h>
#include <foundation/FilePath.h>
#include <platcore/uihooks.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFreqs.h>

#include "CMainFrame.h"
#include "res/resource.h"
#include "uv/AIBLFQDlg.h"
#include "uv/AIUVWnds.h"

namespace {

constexpr double kRadPerDeg = 0.017453292519943295;

}  // namespace

// Beyond the check, this refreshes m_VisParam from the file for the current source and frequency
// setup, so callers run it before they read m_VisParam. It returns 0 and leaves the parameters
// alone when there is no source, no file name, or the file does not open.
int CMainFrame::VisDataReady() {
  if (!m_pSources || m_pSources->count() < 1 || m_strZIDFile.IsEmpty()) return 0;
  AUVXFile f;
  if (!f.Open(m_strZIDFile, 0)) return 0;
  m_VisParam.Update(f, CurrentSourceID(), CurrentFreqSelID());
  return 1;
}

// Returns the typed angle in degrees, or -1e38 when the field is missing, blank, unparsable or not
// finite. Trimming serves the blank test alone; the parser gets the text as typed. With report
// set, a failure also shows the message and selects the text for retyping.
double CMainFrame::GetAngle(int report) {
  CString text;
  if (m_edAngle.m_hWnd) m_edAngle.GetWindowText(text);
  double v = 0;
  CString trimmed = text;
  trimmed.Trim();
  if (!trimmed.IsEmpty() && IsSimpleFloatParse(text, v) && std::isfinite(v)) return v;
  if (report) {
    AfxMessageBox("Please enter an double", MB_OK);
    if (m_edAngle.m_hWnd) {
      m_edAngle.SetSel(0, -1);
      m_edAngle.SetFocus();
    }
  }
  return -1e38;
}

CString CMainFrame::VisWindowTitle(int type, int part, double rotation) {
  CString name;
  if (const AUVXSources* s = Sources(); s && m_nSource >= 0 && m_nSource < s->count()) {
    // strnlen bounds the copy by the field size, because a name that fills its field has no
    // terminating zero.
    name = CString((*s)(m_nSource).name, (int)strnlen((*s)(m_nSource).name, sizeof((*s)(m_nSource).name)));
    name.TrimRight();
  }
  CString title = name + " " + m_VisParam.mix.asString() + " (";
  static const char* const parts[] = {"Re. part ", "Im. part ", "Amplitude ", "Phase "};
  if (part >= 0 && part < 4) title += parts[part];
  switch (type) {
    case 0: title += "U"; break;
    case 1: title += "V"; break;
    case 2: title += "W"; break;
    case 3: {
      // Undoes the conversion in OnDrawGraphic, so the title shows the angle the user typed. It is
      // cut, not rounded, to two decimals: 30.129 shows as 30.12.
      const double degrees = 90 - rotation * kAIDegPerRad;
      title += "Angle_" + valToStr(std::trunc(degrees * 100) / 100) + "\xC2\xB0";
      break;
    }
    case 4: title += "R"; break;
    case 5: title += "Time"; break;
    case 6: title += part < 4 ? "UV-Plane color" : "UV-Plane"; break;
  }
  return title + ")";
}

// Type 6 opens the plane window, which takes no rotation; other types open a plot against the
// chosen quantity. The data check comes first because the title and both windows use the
// m_VisParam it refreshes. Null means the data was not ready.
AChildFrame* CMainFrame::OpenVisWindow(int type, int part, double rotation) {
  if (!VisDataReady()) return nullptr;
  const CString title = VisWindowTitle(type, part, rotation);
  if (type == 6) {
    auto* w = new AUVPlaneWnd;
    w->SetParameters(m_strZIDFile, CurrentSourceID(), CurrentFreqSelID(), m_VisParam, part, &m_ColorOP);
    return OpenChildWindow(w, title);
  }
  auto* w = new AIUVWTWnd;
  w->SetParameters(m_strZIDFile, CurrentSourceID(), CurrentFreqSelID(), m_VisParam, type, part, rotation);
  return OpenChildWindow(w, title);
}

void CMainFrame::OnDrawGraphic() {
  if (!VisDataReady()) return;
  // A missing part list means amplitude and a missing type list means type 0. A type list without
  // a selection gives -1, which reaches the default case and opens nothing.
  const int part = m_cbVisPart.m_hWnd ? m_cbVisPart.GetCurSel() : kAIValAmp;
  const int type = m_cbGraphType.m_hWnd ? m_cbGraphType.GetCurSel() : 0;
  switch (type) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5: OpenVisWindow(type, part, 0); break;
    case 3: {
      const double angle = GetAngle(1);
      // The exact comparison works because GetAngle returns this same literal, not a computed
      // value.
      if (angle == -1e38) return;
      // The window takes the complement of the typed angle in radians: 30 degrees becomes 60,
      // passed as about 1.0472.
      OpenVisWindow(3, part, (90 - angle) * kRadPerDeg);
      break;
    }
    case 6: OpenVisWindow(6, part, 0); break;
    default: break;
  }
}

void CMainFrame::OnUVPlaneED() {
  if (VisDataReady()) OpenVisWindow(6, kAIValNone, 0);
}

void CMainFrame::OnVisParameters() {
  if (!VisDataReady()) return;
  AUVXFreqs freqs(1, 1);
  {
    AUVXFile f;
    if (!f.Open(m_strZIDFile, 0)) return;
    freqs = AUVXFreqs(f, CurrentFreqSelID());
  }
  // The dialog edits a copy, so Cancel leaves m_VisParam as it was.
  AIVisParam copy = m_VisParam;
  AIBLFQDlg dlg(this);
  dlg.SetParameters(m_strZIDFile, &freqs, &copy);
  if (dlg.DoModal() == IDOK) m_VisParam = copy;
}

// ---------------------------------------------------------------- the multi-frequency hand-off

CString CMainFrame::HandOffFolder() const {
  if (m_strHandOffFolder.IsEmpty()) return getExePath();
  const CString& f = m_strHandOffFolder;
  // Ensures a trailing slash, since callers append the bare file name. The empty case has returned
  // above, so the last-character index is valid.
  return f[f.GetLength() - 1] == '/' ? f : f + "/";
}

LRESULT CMainFrame::OnMfsHandOffMsg(WPARAM, LPARAM lParam) { return OnMfsHandOff((long long)lParam); }

// The number picks one of ten files, so 3 means mfs_qel3.dat. Returns 0 for a number outside 0 to
// 9 or an unreadable file, and 1 once the window has been requested.
int CMainFrame::OnMfsHandOff(long long n) {
  if (n < 0 || n > 9) return 0;
  CString name;
  name.Format("mfs_qel%lld.dat", n);
  const CString path = HandOffFolder() + name;
  AIMfsHandOff h;
  if (!ReadMfsHandOff(path, h)) return 0;
  // Removed as soon as it is read, so a repeated message does not open the same hand-off twice.
  std::remove(path);
  if (h.skipped > 0) {
    CString text;
    text.Format("%d ZID file(s) of the hand-off do not exist and were skipped.", h.skipped);
    AfxMessageBox(text, MB_OK);
  }
  auto* w = new AMultiUVPlaneWnd;
  w->SetParameters(h.paths, h.setups, h.extent1, h.extent2, &m_VisParam);
  OpenChildWindow(w, "From MFS");
  return 1;
}
