// "CLEAN...." and "Multi-scale CLEAN" on a project whose dirty map holds a 2 Jy and a 0.5 Jy point: the
// dialogs scripted, the four result maps, their units and beam, a stopped run, a failed write, and the restoring
// kernel and model on their own.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>

#include <clean/ACleanDlg.h>
#include <clean/MCLNParamDlg.h>
#include <interaction/dialogs/ACLNParamDlg.h>
#include <interaction/dialogs/ACleanBeamShapeDlg.h>
#include <maps/AMapFile.h>
#include <maps/AMapHeader.h>
#include <platcore/files.h>

#include "../../../convkit/tests/conv_test_util.h"
#include "clean/ACleanRestore.h"
#include "maps/MapWndIds.h"
#include "skymap_test_util.h"

namespace skymap_clean_test {

using namespace skymaptest;
namespace fs = std::filesystem;

namespace {

constexpr double kPixel = 1e-3;  // arcseconds
// 3.5 pixels, or 0.0035 arcseconds.
constexpr double kFwhm = 3.5 * kPixel;

// Null pixels mean that the map could not be read.
struct Map {
  AMapHeader header;
  TMinMax range;
  std::unique_ptr<AMatrix<float>> pixels;
};

// If the file does not open or its header does not load, the result comes back without pixels, so
// tests assert on them before dereferencing. The matrix read from the file is owned by the
// returned Map.
Map ReadMap(const std::string& path) {
  Map m;
  AMapFile f;
  if (!f.Open(path.c_str(), 0) || !m.header.Load(f)) return m;
  m.range = f.GetMinMax();
  m.pixels.reset(f.GetMatrix());
  return m;
}

void WriteMap(const std::string& path, AMapHeader h, TMinMax range, AMatrix<float>& m) {
  AMapFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 1));
  ASSERT_TRUE(h.Store(f) && f.PutMinMax(range) && f.PutMatrix(m));
  // The close is checked too, so an error that shows only there also fails the test.
  ASSERT_TRUE(f.Close());
}

// A file that cannot be opened gives an empty string, so equal bytes alone do not prove that a
// file exists.
std::string Bytes(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Maps file name to content, so comparing two snapshots finds changed bytes as well as added and
// removed files.
std::map<std::string, std::string> FolderBytes(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (auto& e : fs::directory_iterator(folder)) out[e.path().filename().string()] = Bytes(e.path().string());
  return out;
}

// Sums a square of 2 x radius + 1 pixels a side, 7 x 7 for a radius of 3. The bounds are not
// checked: the centre must lie at least radius pixels from each edge.
double SumAround(const AMatrix<float>& m, int r0, int c0, int radius) {
  double s = 0;
  for (int r = r0 - radius; r <= r0 + radius; ++r)
    for (int c = c0 - radius; c <= c0 + radius; ++c) s += m((unsigned)r, (unsigned)c);
  return s;
}

class CleanTest : public SkymapTest {
protected:
  void SetUp() override {
    SkymapTest::SetUp();
    ModalGuardMs = 180000;
  }

  // Project 1 of a work folder: a beam map with a Gaussian main lobe and a sidelobe ring, and the dirty map of a
  // 2 Jy point at (40, 36) and a 0.5 Jy point at (90, 96) seen through it.
  CMainFrame* Open(const char* unit = "Jy/Beam", int n = 128, double pixel = kPixel) {
    // The two maps are written before the work folder is selected, so that the project is there to
    // be found. The result is null if the program does not start.
    n_ = n;
    work_ = TempPath("work/").str();
    fs::create_directories(work_);
    AMatrix<float> beam((unsigned)n, (unsigned)n), dirty((unsigned)n, (unsigned)n);
    // 0.4247 is 1 / (2 sqrt(2 ln 2)), the ratio of sigma to full width at half maximum. 3.5 pixels
    // give a sigma of 1.486 and a variance of 2.21.
    const double s2 = std::pow(kFwhm / kPixel * 0.42466090014400953, 2);
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) {
        const double y = r - n / 2, x = c - n / 2, q = x * x + y * y;
        // At the centre the lobe gives 1 and the ring 0.1, so dividing by 1.1 brings the peak to
        // 1.
        beam((unsigned)r, (unsigned)c) =
            (float)((std::exp(-q / (2 * s2)) + 0.1 * std::cos(0.8 * std::sqrt(q)) * std::exp(-q / 200)) / 1.1);
      }
    // Set outright so that no rounding is left in the peak.
    beam((unsigned)n / 2, (unsigned)n / 2) = 1;
    dirty.Zero();
    // The second point moves with the size, to (45, 48) for n = 64 and (180, 192) for n = 256,
    // while the first stays at (40, 36).
    for (auto [pr, pc, flux] : {std::tuple{40, 36, 2.0}, std::tuple{n * 90 / 128, n * 96 / 128, 0.5}})
      for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
          // Shifts the beam so that its centre n / 2 falls on the point, wrapping at the edges.
          // For r = 0, pr = 90 and n = 128 the sum is -26; the remainder keeps the sign in C++, so
          // n is added and the index becomes 102.
          const int br = ((r + n / 2 - pr) % n + n) % n, bc = ((c + n / 2 - pc) % n + n) % n;
          dirty((unsigned)r, (unsigned)c) += (float)(flux * beam((unsigned)br, (unsigned)bc));
        }
    TMinMax range;
    // Pixel n / 2 lies at 0, so for n = 128 the range runs from -64 to 63 pixels: n - 1 steps
    // between the outer centres.
    range.x = TMnMx(-(n / 2) * pixel, (n / 2 - 1) * pixel);
    range.y = range.x;
    range.z = TMnMx(0, 0);
    AMapHeader h;
    h.SetSource("TWO-POINTS");
    h.SetUnit(unit);
    h.beam.bmaj = kFwhm / kPixel * pixel;
    h.beam.bmin = kFwhm / kPixel * pixel * 0.8;
    h.beam.bpa = 30;
    WriteMap(work_ + "01_03_bm.amap", h, range, beam);
    WriteMap(work_ + "01_04_dm.amap", h, range, dirty);
    CMainFrame* f = Start();
    if (!f) return nullptr;
    EXPECT_EQ(f->SelectWorkFolder(work_.c_str()), 1);
    // FindNumber turns the project number 1 into an index in the workspace, negative if there is
    // none. The tree selection is built from that index.
    const int project = f->Workspace().FindNumber(1);
    EXPECT_GE(project, 0);
    EXPECT_TRUE(f->Tree().SelectCode(SelectionCode(project)));
    return f;
  }

  // The parameter dialog (single-scale or multi-scale) answered with OK after `edit`.
  void OnParameters(bool multi, std::function<void(HWND)> edit = nullptr) {
    // Has to be called before Clean, because the dialog opens and closes while the command is
    // being handled. `edit` is captured by copy, since the handler runs after this function has
    // returned.
    OnNextDialog(multi ? (UINT)MCLNParamDlg::IDD : (UINT)ACLNParamDlg::IDD, [this, edit](HWND h) {
      if (edit) edit(h);
      Command(h, IDOK);
    });
  }
  void Clean(bool multi = false) {
    // SendMessage returns only after the command has been handled, dialogs included; Pump then
    // works off what was posted meanwhile.
    frame_->SendMessage(WM_COMMAND, multi ? ID_MS_CLEAN : ID_CLEAN);
    Pump();
  }
  std::string Path(int kind) const { return work_ + ProjectFileName(1, kind).str(); }
  std::map<int, std::string> Results() const {
    std::map<int, std::string> out;
    for (int k = 5; k <= 8; ++k) out[k] = Bytes(Path(k));
    return out;
  }

  std::string work_;
  int n_ = 128;
};

TEST_F(CleanTest, CleanWritesTheFourMapsOfTheProject) {
  for (const char* unit : {"Jy/Beam", "JY/BEAM"}) {
    SCOPED_TRACE(unit);
    // The second pass starts without the first one's program and files, so no earlier result can
    // satisfy the checks.
    Close();
    fs::remove_all(TempPath("work").str());
    CMainFrame* f = Open(unit);
    ASSERT_TRUE(f);
    OnParameters(false);
    Clean();

    // The comparison is case-sensitive: only the exact spelling "Jy/Beam" turns into "Jy" for the
    // components, while "JY/BEAM" stays as it is.
    const bool perBeam = std::string(unit) == "Jy/Beam";
    Map clean = ReadMap(Path(5)), model = ReadMap(Path(6)), comp = ReadMap(Path(7)), res = ReadMap(Path(8));
    ASSERT_TRUE(clean.pixels && model.pixels && comp.pixels && res.pixels);
    // The flux may be spread over neighbouring pixels, so a 7 x 7 square is summed, with a
    // tolerance of 2 percent of each point's flux.
    EXPECT_NEAR(SumAround(*comp.pixels, 40, 36, 3), 2.0, 0.04);
    EXPECT_NEAR(SumAround(*comp.pixels, 90, 96, 3), 0.5, 0.01);
    double worst = 0;
    for (uint64_t i = 0; i < clean.pixels->size(); ++i) {
      // Added in float like the stored pixels. A sum in double would keep digits that the float
      // CLEAN map cannot hold, and the exact comparison with 0 would fail.
      const float sum = model.pixels->lpMatrix()[i] + res.pixels->lpMatrix()[i];
      worst = std::max(worst, (double)std::fabs(clean.pixels->lpMatrix()[i] - sum));
    }
    EXPECT_EQ(worst, 0.0) << "CLEAN = model + residual";

    // The status bar tells what CLEAN reached: its iterations, the CLEANed flux of the two points and the rms of
    // the residual map it wrote.
    const std::string status = f->StatusBar().GetPaneText(0).str();
    double flux = 0, rms = 0, sum2 = 0;
    int iterations = 0;
    char fluxUnit[16] = {0}, rmsUnit[16] = {0};
    // %15s reads up to white space, so the comma after the flux unit ends up in fluxUnit. 15
    // characters and the terminator fill the 16 bytes.
    ASSERT_EQ(std::sscanf(status.c_str(), "CLEAN: %d iterations, CLEANed flux %lf %15s residual rms %lf %15s",
                          &iterations, &flux, fluxUnit, &rms, rmsUnit),
              5)
        << status;
    EXPECT_GT(iterations, 50);
    EXPECT_LE(iterations, 5000);
    EXPECT_NEAR(flux, 2.5, 0.05) << status;
    EXPECT_EQ(std::string(fluxUnit), perBeam ? "Jy," : std::string(unit) + ",");
    EXPECT_EQ(std::string(rmsUnit), unit);
    for (uint64_t i = 0; i < res.pixels->size(); ++i) sum2 += (double)res.pixels->lpMatrix()[i] * res.pixels->lpMatrix()[i];
    // Compared as a ratio, because the status text shows the rms with a limited number of digits.
    EXPECT_NEAR(rms / std::sqrt(sum2 / (double)res.pixels->size()), 1.0, 1e-3) << status;

    EXPECT_EQ(comp.header.Unit().str(), perBeam ? "Jy" : unit);
    // Area of a Gaussian beam in pixels, pi a b / (4 ln 2): widths of 3.5 and 2.8 pixels give
    // about 11.1.
    const double area = M_PI * kFwhm * (kFwhm * 0.8) / (4 * std::log(2.0) * kPixel * kPixel);
    for (Map* m : {&clean, &model, &res}) EXPECT_EQ(m->header.Unit().str(), unit);
    for (Map* m : {&clean, &model, &comp, &res}) {
      EXPECT_EQ(m->header.beam.bmaj, kFwhm);
      EXPECT_EQ(m->header.beam.bpa, 30);
      EXPECT_NEAR(m->header.beam.area / area, 1.0, 1e-9);
      EXPECT_EQ(m->header.Source().str(), "TWO-POINTS");
    }

    // the tree: kinds 5 to 8 under project 1, the CLEAN map selected
    AIWorkArray& w = f->Workspace();
    const int project = w.FindNumber(1);
    std::vector<int> kinds;
    for (int i = 0; i < w(project).FileCount(); ++i) kinds.push_back(w(project).File(i).kind);
    // The order counts too: the beam and dirty maps come first, then the four results by kind.
    EXPECT_EQ(kinds, (std::vector<int>{3, 4, 5, 6, 7, 8}));
    const int code = f->Tree().GetSelection();
    EXPECT_EQ(SelectionMain(code), project);
    ASSERT_GE(SelectionFile(code), 0);
    EXPECT_EQ(w(project).File(SelectionFile(code)).kind, 5);
  }
}

TEST_F(CleanTest, TheBeamOfTheDialogGoesIntoEveryHeader) {
  ASSERT_TRUE(Open());
  OnParameters(false, [&](HWND h) {
    // The handler for the shape dialog is registered before its button is pressed, because that
    // dialog runs while the command is handled. OK for the outer dialog follows when this function
    // returns.
    OnNextDialog(ACleanBeamShapeDlg::IDD, [&](HWND b) {
      SetText(FindById(b, ACleanBeamShapeDlg::IDC_FWHM1), "0.005");
      SetText(FindById(b, ACleanBeamShapeDlg::IDC_FWHM2), "0.002");
      SetText(FindById(b, ACleanBeamShapeDlg::IDC_ANGLE), "90");
      Command(b, IDOK);
    });
    Command(h, ACLNParamDlg::IDC_BEAM_SHAPE);
  });
  Clean();
  // 0.005 x 0.002 arcseconds are 10 square pixels, and the Gaussian factor of 1.133 makes the area
  // about 11.3.
  const double area = M_PI * 0.005 * 0.002 / (4 * std::log(2.0) * kPixel * kPixel);
  for (int k = 5; k <= 8; ++k) {
    Map m = ReadMap(Path(k));
    EXPECT_EQ(m.header.beam.bmaj, 0.005) << k;
    EXPECT_EQ(m.header.beam.bmin, 0.002) << k;
    EXPECT_EQ(m.header.beam.bpa, 90) << k;
    EXPECT_NEAR(m.header.beam.area / area, 1.0, 1e-9) << k;
  }
}

// "Into FITS..." of a whole 256 x 256 CLEAN map whose cells (0.000123") put the last centre a rounding error
// beyond the range: every row and column, the restoring beam of the header in degrees, the frame beside the
// epoch; read by astropy and checked by fitsverify.
TEST_F(CleanTest, IntoFitsOfTheCleanMapKeepsEveryCellAndTheBeam) {
  constexpr int n = 256;
  CMainFrame* f = Open("Jy/Beam", n, 1.23e-4);
  ASSERT_TRUE(f);
  // 50 iterations are enough, since the cells are compared with the CLEAN map on disk and not with
  // the true fluxes.
  OnParameters(false, [&](HWND h) { SetText(FindById(h, ACLNParamDlg::IDC_ITERATIONS), "50"); });
  Clean();
  Map clean = ReadMap(Path(5));
  ASSERT_TRUE(clean.pixels);
  ASSERT_EQ(clean.pixels->rows(), (unsigned)n);
  f->SendMessage(WM_COMMAND, ID_COLOR_MAP);  // the CLEAN map is selected in the tree
  Pump();
  AChildWndList& list = f->GetChildList();
  ASSERT_GT(list.count(), 0);
  // The window opened last is the last in the list.
  CWnd* w = list(list.count() - 1)->GetChild();
  const std::string fits = TempPath("clean.fit").str();
  // The answer is prepared before the command, which opens the file dialog while it is being
  // handled.
  AnswerFileDialog(fits.c_str());
  w->SendMessage(WM_COMMAND, ID_AI_INTO_FITS);
  ASSERT_TRUE(fs::exists(fits));

  // Skipped only after the file's existence has been checked, so the export itself is tested
  // without astropy too.
  if (!convtest::haveAstropy()) GTEST_SKIP() << "/usr/bin/python3 with astropy and numpy is not installed";
  convtest::AstropyImage a = convtest::astropyImage(fits);
  ASSERT_TRUE(a.ok);
  // The two image axes are followed by two axes of length 1.
  EXPECT_EQ(a.dims, (std::vector<long>{n, n, 1, 1}));
  ASSERT_EQ(a.rows, n);
  ASSERT_EQ(a.cols, n);
  for (auto [r, c] : {std::pair{0, 0}, std::pair{0, n - 1}, std::pair{n - 1, 0}, std::pair{n - 1, n - 1}, std::pair{40, 36}})
    EXPECT_EQ((float)a.pix[std::make_pair(r, c)], (*clean.pixels)((unsigned)r, (unsigned)c)) << r << "," << c;
  // The map header holds arcseconds and FITS degrees. 4.305e-4 / 3600 is about 1.2e-7, so the
  // tolerance of 1e-16 is roughly one part in 1e9. The position angle is in degrees in both.
  EXPECT_NEAR(std::stod(a.values["BMAJ"]), clean.header.beam.bmaj / 3600, 1e-16);
  EXPECT_NEAR(std::stod(a.values["BMIN"]), clean.header.beam.bmin / 3600, 1e-16);
  EXPECT_NEAR(std::stod(a.values["BPA"]), clean.header.beam.bpa, 1e-9);
  EXPECT_EQ(a.values["EQUINOX"], "2000.0");
  EXPECT_EQ(a.values["RADESYS"], "FK5");
  if (!convtest::haveFitsverify()) GTEST_SKIP() << "fitsverify is not installed (/usr/bin/fitsverify)";
  convtest::Verified v = convtest::fitsverify(fits);
  EXPECT_EQ(v.errors, 0) << v.text;
}

TEST_F(CleanTest, AStoppedCleanAnsweredNoKeepsTheEarlierResults) {
  ASSERT_TRUE(Open());
  OnParameters(false);
  Clean();
  const auto before = FolderBytes(work_);
  // Two input maps and four results.
  ASSERT_EQ(before.size(), 6u);

  // A run that would go on for long, closed at once.
  for (int answer : {IDNO, IDYES}) {
    OnParameters(false, [&](HWND h) {
      SetText(FindById(h, ACLNParamDlg::IDC_THRESHOLD), "0");
      SetText(FindById(h, ACLNParamDlg::IDC_ITERATIONS), "1000000");
      SetText(FindById(h, ACLNParamDlg::IDC_GAIN), "0.01");
    });
    OnNextDialog(ACleanDlg::IDD, [&](HWND h) {
      auto* dlg = static_cast<ACleanDlg*>(CWnd::FromHandlePermanent(h));
      ASSERT_TRUE(dlg);
      // The dialog is closed only once its worker runs, so that a run in progress is stopped. The
      // close is posted, not sent, so this handler returns before the dialog goes away.
      ASSERT_TRUE(PumpUntil([&] { return dlg->WorkerAlive() != 0; }, 60000));
      ::PostMessage(h, WM_CLOSE, 0, 0);
    });
    ExpectBox(answer, "Do you want save CLEAN result?");
    Clean();
    if (answer == IDNO) {
      EXPECT_TRUE(FolderBytes(work_) == before) << "kinds 5 to 8 byte for byte, no scratch file";
    }
  }
  // The stopped run used another gain and threshold than the first, so its components differ from
  // the earlier ones.
  EXPECT_TRUE(Bytes(Path(7)) != before.at("01_07_clc.amap")) << "Yes saves the stopped run's components";
  EXPECT_EQ(FolderBytes(work_).size(), 6u);
}

TEST_F(CleanTest, AFailedWriteKeepsTheEarlierResults) {
  ASSERT_TRUE(Open("Jy/Beam", 64));
  OnParameters(false);
  Clean();
  const auto before = FolderBytes(work_);
  const int64_t mapBytes = (int64_t)fs::file_size(Path(7));
  // Another gain, so that results of this run would not pass for the earlier ones.
  OnParameters(false, [&](HWND h) { SetText(FindById(h, ACLNParamDlg::IDC_GAIN), "0.2"); });
  // the second map written (the residual) finds the disk full
  ExpectBox(IDOK, ("Can`t write CLEAN map: " + Path(8)).c_str());
  // One and a half times the size of a map: the first file fits and the second runs out halfway.
  plat::setWriteBudget(mapBytes + mapBytes / 2);
  Clean();
  // Lifts the limit again, which would otherwise hold for later writes in this process.
  plat::setWriteBudget(-1);
  EXPECT_TRUE(FolderBytes(work_) == before);
}

TEST_F(CleanTest, MultiScaleAfterCleanReplacesItsResultsAndStartsFromTheDefaultsEachTime) {
  CMainFrame* f = Open("Jy/Beam", 64);
  ASSERT_TRUE(f);
  OnParameters(false);
  Clean();
  const auto single = Results();

  // The second run shows that the first one's entries are not remembered: the dialog offers 0.6
  // again although 0.3 was entered. The defaults are read before the fields are overwritten.
  for (int run = 0; run < 2; ++run) {
    std::string beta, scales;
    OnParameters(true, [&](HWND h) {
      char buf[128] = {0};
      ::GetWindowText(FindById(h, MCLNParamDlg::IDC_BETA), buf, sizeof buf);
      beta = buf;
      ::GetWindowText(FindById(h, MCLNParamDlg::IDC_SCALES), buf, sizeof buf);
      scales = buf;
      SetText(FindById(h, ACLNParamDlg::IDC_ITERATIONS), "300");
      SetText(FindById(h, MCLNParamDlg::IDC_BETA), "0.3");
      SetText(FindById(h, MCLNParamDlg::IDC_SCALES), "0,2");
    });
    Clean(true);
    // rfind from position 0 is a test for the prefix.
    EXPECT_EQ(f->StatusBar().GetPaneText(0).str().rfind("CLEAN: ", 0), 0u) << f->StatusBar().GetPaneText(0).str();
    EXPECT_EQ(beta, "0.6") << run;
    EXPECT_EQ(scales, "0,1,2,4,8,16,32") << run;
  }
  const auto multi = Results();
  for (int k = 5; k <= 8; ++k) EXPECT_TRUE(multi.at(k) != single.at(k)) << k;
  EXPECT_EQ(FolderBytes(work_).size(), 6u);
}

// No parameter dialog is scripted here, as none should open: first nothing is selected, then the
// project has lost its beam map.
TEST_F(CleanTest, WithoutAProjectsBeamAndDirtyMapsNothingIsAsked) {
  CMainFrame* f = Open();
  ASSERT_TRUE(f);
  f->Tree().SelectItem(nullptr);
  Clean();
  fs::remove(Path(3));
  f->RefreshWorkspace();
  ASSERT_TRUE(f->Tree().SelectCode(SelectionCode(f->Workspace().FindNumber(1))));
  Clean(true);
  // Only the dirty map is left; neither command wrote anything.
  EXPECT_EQ(FolderBytes(work_).size(), 1u);
}

// ---- the restoring kernel and the model

TEST(CleanRestore, AtPositionAngle90TheKernelSpansFourSigmasAndIsSymmetric) {
  struct Case {
    double a, b, dx, dy;
  } cases[] = {{3.5, 2.0, 1.0, 1.0}, {5.0, 5.0, 0.5, 2.0}, {0.004, 0.0015, 0.001, 0.0005}};
  for (const Case& c : cases) {
    ACleanBeamPar beam;
    beam.fwhm1 = c.a;
    beam.fwhm2 = c.b;
    beam.positionAngle = 90;
    AMatrix<float> k;
    ASSERT_EQ(MakeRestoringKernel(beam, c.dx, c.dy, k), 1);
    // For widths of 3.5 and 2 with pixels of 1, four sigmas are 5.95 and 3.40, rounded to 6 and 3.
    // The kernel has 2 x 3 + 1 = 7 rows and 13 columns, odd so that there is a centre pixel.
    const double sa = 0.42466090014400953 * c.a, sb = 0.42466090014400953 * c.b;
    EXPECT_EQ((int)k.rows(), 2 * (int)(4 * sb / c.dy + 0.5) + 1) << c.a;
    EXPECT_EQ((int)k.columns(), 2 * (int)(4 * sa / c.dx + 0.5) + 1) << c.a;
    const unsigned R = k.rows(), C = k.columns();
    EXPECT_EQ(k(R / 2, C / 2), 1.0f);
    for (unsigned i = 0; i < R; ++i)
      for (unsigned j = 0; j < C; ++j) ASSERT_EQ(k(i, j), k(R - 1 - i, C - 1 - j)) << i << " " << j;
    // along x the first width
    const double x = (C / 2) * c.dx;
    // In the first case the edge lies 6 pixels out and holds about 0.0003, well above the
    // tolerance, so a wrong width would show.
    EXPECT_NEAR(k(R / 2, C - 1), std::exp(-0.5 * (x / sa) * (x / sa)), 1e-6);
  }
  // at position angle 0 the widths change places
  ACleanBeamPar beam;
  // The angle is left at its default, which is taken as 0, so the first width now gives the rows:
  // 13 of them.
  beam.fwhm1 = 3.5;
  beam.fwhm2 = 2.0;
  AMatrix<float> k;
  ASSERT_EQ(MakeRestoringKernel(beam, 1, 1, k), 1);
  EXPECT_EQ((int)k.rows(), 2 * (int)(4 * 0.42466090014400953 * 3.5 + 0.5) + 1);
  EXPECT_EQ(MakeRestoringKernel(beam, 0, 1, k), 0) << "no pixel size";
}

TEST(CleanRestore, AComponentInACornerAddsOnlyTheKernelsInsidePart) {
  // The values 1 to 35 are all different, so a shifted or flipped kernel cannot pass. Its centre
  // is (2, 3).
  AMatrix<float> kernel(5, 7);
  for (unsigned i = 0; i < 5; ++i)
    for (unsigned j = 0; j < 7; ++j) kernel(i, j) = (float)(1 + i * 7 + j);
  struct Case {
    // The four corners cut the kernel; at (6, 5) it lies wholly inside the 12 x 10 map.
    unsigned r, c;
  } cases[] = {{0, 0}, {0, 9}, {11, 0}, {11, 9}, {6, 5}};
  for (const Case& at : cases) {
    AMatrix<float> comp(12, 10), model(12, 10);
    comp.Zero();
    model.Zero();
    comp(at.r, at.c) = 2;
    AddConvolvedComponents(comp, kernel, model);
    for (int r = 0; r < 12; ++r)
      for (int c = 0; c < 10; ++c) {
        // Turns a map pixel into a kernel index. With the component at (0, 0), pixel (0, 0) takes
        // kernel (2, 3) = 18, and the flux of 2 makes it 36.
        const int i = r - (int)at.r + 2, j = c - (int)at.c + 3;
        const float want = (i >= 0 && i < 5 && j >= 0 && j < 7) ? 2 * kernel((unsigned)i, (unsigned)j) : 0.0f;
        ASSERT_EQ(model((unsigned)r, (unsigned)c), want) << at.r << "," << at.c << " at " << r << "," << c;
      }
  }
}

TEST(CleanRestore, PixelSizesNeedTwoRowsAndColumnsAndARange) {
  TMinMax range;
  range.x = TMnMx(-1, 1);
  range.y = TMnMx(-2, 2);
  double dx = 0, dy = 0;
  // 5 rows and 3 columns: 2 / (3 - 1) and 4 / (5 - 1) both give 1. With rows and columns exchanged
  // the sizes would be 0.5 and 2.
  EXPECT_TRUE(MapPixelSizes(range, 5, 3, dx, dy));
  EXPECT_EQ(dx, 1.0);
  EXPECT_EQ(dy, 1.0);
  // A single row or column leaves no step to divide the range by.
  EXPECT_FALSE(MapPixelSizes(range, 1, 3, dx, dy));
  EXPECT_FALSE(MapPixelSizes(range, 5, 1, dx, dy));
  range.x = TMnMx(1, 1);
  EXPECT_FALSE(MapPixelSizes(range, 5, 3, dx, dy));
}

}  // namespace

}  // namespace skymap_clean_test
