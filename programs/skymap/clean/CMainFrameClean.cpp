// The main frame's "CLEAN...." and "Multi-scale CLEAN": the dirty and beam maps of the selected project, the
// parameter dialog over the dirty map, the engine's CLEAN dialog, and the four result maps of the project.
#include <memory>

#include <axes/A2DAxis.h>
#include <axes/A2_3DAxis.h>
#include <clean/ACleanDlg.h>
#include <clean/AMemColor.h>
#include <clean/MCLNDlg.h>
#include <clean/MCLNParamDlg.h>
#include <interaction/dialogs/ACLNParamDlg.h>
#include <interaction/trackers/ATrackerArrayInAxis.h>
#include <maps/AMapFile.h>
#include <maps/AMapHeader.h>

#include "CMainFrame.h"
#include "CSkymapApp.h"
#include "clean/ACleanRestore.h"
#include "maps/AIMapWnd.h"

namespace {

// A map file's header, ranges and matrix; false when any of them cannot be read.
bool ReadMap(const CString& path, AMapHeader* header, TMinMax* range, std::unique_ptr<AMatrix<float>>& matrix) {
  AMapFile f;
  if (!f.Open(path, 0)) return false;
  AMapHeader h;
  if (!h.Load(f)) return false;
  const TMinMax r = f.GetMinMax();
  matrix.reset(f.GetMatrix());
  if (!matrix || matrix->size() == 0) return false;
  // Header and ranges are handed out only once the matrix has been read, so a failure leaves them
  // unchanged, while matrix may already have been replaced. A null pointer means that the caller
  // does not want that part.
  if (header) *header = h;
  if (range) *range = r;
  return true;
}

CString LoadedString(UINT id, const char* fallback) {
  CString s;
  if (!s.LoadString(id)) s = fallback;
  return s;
}

// The headers take the dialog's beam; the model and the CLEAN map are made from the components, and the four
// maps go into the project together.
int SaveCleanResults(CMainFrame& frame, int number, AMapHeader header, const TMinMax& range,
                     const ACleanBeamPar& beam, double dx, double dy, AMatrix<float>& components,
                     AMatrix<float>& residual, const AMatrix<float>& kernel) {
  // The header is a copy, so the caller's stays as read. The beam chosen in the dialog replaces
  // the dirty map's, because the model is restored with it.
  header.beam.bmaj = beam.fwhm1;
  header.beam.bmin = beam.fwhm2;
  header.beam.bpa = beam.positionAngle;
  header.beam.area = BeamAreaPixels(beam.fwhm1, beam.fwhm2, dx, dy);
  AMatrix<float> model, clean;
  if (!model.reSize(residual.rows(), residual.columns()) || !clean.reSize(residual.rows(), residual.columns())) {
    AfxMessageBox("--------result = 0", MB_OK);
    return 0;
  }
  // AddConvolvedComponents adds to what is there, so the model has to start at zero.
  model.Zero();
  AddConvolvedComponents(components, kernel, model);
  // One flat index serves the three maps because model and clean were sized from the residual.
  for (uint64_t i = 0; i < model.size(); ++i) clean.lpMatrix()[i] = model.lpMatrix()[i] + residual.lpMatrix()[i];

  const CString folder = frame.WorkFolderPrefix();
  CString failed;
  if (!WriteCleanMaps(folder, number, header, range, clean, model, components, residual, failed)) {
    AfxMessageBox("Can`t write CLEAN map: " + failed, MB_OK);
    return 0;
  }
  // The files are already in place here; without a tree window only the display step is left out.
  // Kind 5, the CLEAN map, is the one passed with true.
  if (frame.Tree().m_hWnd)
    for (int kind = 5; kind <= 8; ++kind) frame.Tree().AddMapToTree(folder + ProjectFileName(number, kind), kind == 5);
  return 1;
}

}  // namespace

int CMainFrame::SelectedProjectNumber() const {
  // No tree window, no selection or an index outside the project list ends in -1, which RunClean
  // takes as nothing to do.
  const int code = m_wndTree.m_hWnd ? m_wndTree.GetSelection() : -1;
  const int main = code >= 0 ? SelectionMain(code) : -1;
  if (main < 0 || main >= m_Work.count()) return -1;
  const int number = m_Work(main).number;
  // Numbers from kExternalGroupNumber upwards are refused, since the number is used to build the
  // project's file names.
  return number >= 0 && number < kExternalGroupNumber ? number : -1;
}

void CMainFrame::OnClean() { RunClean(false); }

void CMainFrame::OnMultiScaleClean() { RunClean(true); }

int CMainFrame::RunClean(bool multiScale) {
  const int number = SelectedProjectNumber();
  if (number < 0 || !CleanAvailable()) return 0;
  const CString folder = WorkFolderPrefix();
  const CString beamPath = folder + ProjectFileName(number, 3), dirtyPath = folder + ProjectFileName(number, 4);

  AMapHeader header;
  MCLNTransferRec rec;  // the single-scale dialog takes its CLEAN part
  // A minimum above the maximum stands for an empty range until ReadMap fills it.
  rec.range.x = rec.range.y = rec.range.z = TMnMx(1e38, -1e38);
  std::unique_ptr<AMatrix<float>> residual, dirtyBeam;
  double dx = 0, dy = 0;
  // The matrix read here is the dirty map. It is shown under the boxes, then goes to the engine as
  // the residual, and is saved as the residual map at the end.
  if (!ReadMap(dirtyPath, &header, &rec.range, residual) ||
      !MapPixelSizes(rec.range, residual->rows(), residual->columns(), dx, dy)) {
    AfxMessageBox("Can`t read map: " + dirtyPath, MB_OK);
    return 0;
  }
  const CString unit = LocalizeUnits(header.Unit());

  // The dirty map under the boxes; the parameter dialog owns the axis and its graph.
  auto* axis = new A2_3DAxis(-1, 1, nullptr, ABAxis::afDIB | ABAxis::afEqualScale);
  axis->setNameOX(LoadedString(IDS_AXIS_RIGHT_ASCENSION, "Right ascension [%sas]"));
  axis->setNameOY(LoadedString(IDS_AXIS_DECLINATION, "Declination [%sas]"));
  axis->setNameOZ(MapUnitText(header));
  auto* graph = new AMemColor(axis, 0);
  // The graph gets the address of a matrix that residual still owns, so residual must not be reset
  // while the dialog is open.
  graph->SetParameters(residual.get(), rec.range);
  // The ranges are set before setUpParameters, which comes after the names and the graph are in
  // place.
  axis->getMinMax() = rec.range;
  axis->setUpParameters();

  // The boxes are shared by address, first with the parameter dialog and then with the engine, so
  // they have to live until the run is over.
  ATrackerArrayInAxis boxes;
  MCLNSelectParameters select;  // beta and scales from their defaults in every run
  select.axis = axis;
  select.trackers = &boxes;
  // These are starting values; the dialog works on select, and what it leaves there is copied to
  // rec below.
  select.gain = 0.1;
  select.threshold = 0.0;
  select.iterations = 5000;
  select.flags = ACLNSelectParameters::kShowBeamShape;
  select.beam.fwhm1 = header.beam.bmaj;
  select.beam.fwhm2 = header.beam.bmin;
  select.beam.positionAngle = header.beam.bpa;
  select.beam.shape = ACleanBeamPar::Gauss;
  if (multiScale) {
    MCLNParamDlg dlg(nullptr, MCLNParamDlg::IDD);
    dlg.SetMSParameters(select, dx, dy);
    // Leaving the parameter dialog ends the run before anything is computed or written.
    if (dlg.DoModal() != IDOK) return 0;
  } else {
    ACLNParamDlg dlg(nullptr, ACLNParamDlg::IDD);
    dlg.SetParameters(select);
    if (dlg.DoModal() != IDOK) return 0;
  }
  boxes.EndWorking();
  rec.boxes = &boxes;
  // Only the engine's bits pass on; the mask drops flags that concern the parameter dialog alone.
  rec.flags = select.flags & ACLNSelectParameters::kEngineMask;
  rec.gain = select.gain;
  rec.threshold = select.threshold;
  rec.maxIterations = select.iterations;
  rec.beta = select.beta;
  rec.scales = select.scales;

  AMatrix<float> kernel, components;
  // The kernel depends on the beam from the dialog, so it cannot be made earlier. The same kernel
  // goes to the engine and later to the saved model.
  if (!MakeRestoringKernel(select.beam, dx, dy, kernel)) {
    AfxMessageBox("--------result = 0", MB_OK);
    return 0;
  }
  // The beam map is read only after the dialog was accepted, so a cancelled run does not load it.
  if (!ReadMap(beamPath, nullptr, nullptr, dirtyBeam)) {
    AfxMessageBox("Can`t read map: " + beamPath, MB_OK);
    return 0;
  }
  if (!components.reSize(residual->rows(), residual->columns())) {
    AfxMessageBox("--------result = 0", MB_OK);
    return 0;
  }
  // Cells left at zero are skipped when the model is made, so the map must start clear.
  components.Zero();
  // rec holds plain addresses of objects owned by this function, and they must stay alive until
  // the engine's dialog returns.
  rec.residual = residual.get();
  rec.dirtyBeam = dirtyBeam.get();
  rec.components = &components;
  rec.restoringKernel = &kernel;
  rec.zUnit = unit;
  rec.label2 = header.Source();
  // Added after the mask, so these bits are set whatever was chosen in the parameter dialog.
  rec.flags |= 0x1 | ACleanTransferRec::kShowAtStart;

  int result;
  CString summary;  // what CLEAN reached, for the status bar
  if (multiScale) {
    MCLNDlg dlg(nullptr);
    dlg.SetMSParameters(rec);
    result = (int)dlg.DoModal();
    summary = dlg.ResultText();
  } else {
    ACleanDlg dlg(nullptr);
    dlg.SetParameters(rec);
    result = (int)dlg.DoModal();
    summary = dlg.ResultText();
  }
  // The engine has finished with the beam, and freeing it here comes before the save allocates two
  // more maps. rec.dirtyBeam must not be used from here on.
  dirtyBeam.reset();
  if (!summary.IsEmpty()) SetMessageText(summary);
  // A run that did not end with OK still has the components found so far, and the user decides
  // whether they are saved.
  if (result != IDOK) {
    CString question;
    if (!question.LoadString(IDS_SAVE_CLEAN_RESULT)) question = "Do you want save CLEAN result?";
    if (AfxMessageBox(question, MB_YESNO) != IDYES) return 0;
  }
  return SaveCleanResults(*this, number, header, rec.range, select.beam, dx, dy, components, *residual, kernel);
}

