// "Table..." and "Graph..." of the main dialog over a work folder of restored term maps: the area dialog with
// scripted boxes, the table of model fluxes, the spectrum graph, an area without flux, areas offered again until
// "Run", Cancel, and the message for missing maps.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <interaction/trackers/ATrackerArrayInAxis.h>

#include "../../../convkit/tests/shots.h"
#include "dialog_util.h"
#include "areaflux_test_util.h"
#include "views/AFQSGraph.h"
#include "views/AGraphDlg.h"
#include "views/AMapSelDlg.h"
#include "views/AMeanSigmaTbl.h"
#include "views/ASelAreaDlg.h"

namespace analyse_results_test {

using namespace mfstest;

// Drives the main dialog's table and graph of area spectra without running a CLEAN first:
// WriteWork puts synthetic term maps into a temporary folder, Prepare points the dialog at them,
// and scripted handlers answer the dialogs that follow. A handler has to be registered before the
// command that opens its dialog. The main dialog keeps the accepted answers of the area dialog
// (areas, points, xScale), so later steps of a test build on earlier ones. The expected fluxes
// follow from the map parameters, 2 Jy at 6 GHz with index -0.5.
class AnalyseResults : public DialogTest {
protected:
  // Term 0 a 2 Jy source at 6 GHz in Jy/beam, term 1 = -0.5 term 0 (index -0.5), a residual of +-0.01, the band
  // 4 to 8 GHz.
  void WriteWork(bool withSindex = true) {
    // The prefix is appended directly, so the folder has to end in a path separator.
    folder = (const char*)TempFolder();
    const std::string p = folder + "T";
    ASSERT_EQ(spectest::writeGaussMap(p + "^cln0.exm", 6e9, 2.0, 4), 1);
    ASSERT_EQ(spectest::writeGaussMap(p + "^cln1.exm", 6e9, 2.0, 4, spectest::kSize / 2, spectest::kSize / 2, -0.5),
              1);
    if (withSindex) {
      // This map is a Gaussian as well, -0.5 at the source and 0 far from it, not a constant
      // plane.
      ASSERT_EQ(spectest::writeGaussMap(p + "^sindex.exm", 6e9, -0.5, 4), 1);
    }
    // Flux 0 makes every pixel 0; the graph test relies on this when it expects an error of
    // exactly 0.
    ASSERT_EQ(spectest::writeGaussMap(p + "^residual0.exm", 6e9, 0.0, 4), 1);
    // The band ends 4 and 8 GHz come back as the first and last frequency of the table and the
    // graph.
    std::ofstream(p + "^freqrange.txt") << "4e9 8e9 2\n";
  }
  void Prepare(CMultibandDlg& d) {
    d.workFolder = folder.c_str();
    SetDlgItemText(d.m_hWnd, IDC_PREFIX, "T");
  }
  std::string folder;
};

TEST_F(AnalyseResults, TableOfTheAreaSpectra) {
  WriteWork();
  Run([&](HWND h, CMultibandDlg& d) {
    Prepare(d);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_TABLE)));
    int areaDialogs = 0;
    // The value of boxes is the number of areas expected on opening and also selects the script:
    // with 0 the points still read 8 and one box is added, otherwise the dialog is answered as it
    // was offered.
    auto scriptAreas = [&](HWND a, int answer, int boxes) {
      ++areaDialogs;
      auto* dlg = dynamic_cast<ASelAreaDlg*>(CWnd::FromHandlePermanent(a));
      ASSERT_TRUE(dlg && dlg->axisWnd.trackers);
      EXPECT_EQ(dlg->axisWnd.trackers->count(), boxes) << "areas of the last OK";
      EXPECT_EQ(text(a, IDC_SA_POINTS), boxes ? "5" : "8") << "points of the last OK";
      if (boxes == 0) {
        TMinMax r;
        // Has to equal the range writeGaussMap gives the maps, because addBox turns cell indices
        // into world coordinates through it: 64 cells from -32 to 31 are cells of unit size.
        r.x = TMnMx(-spectest::kSize / 2, spectest::kSize / 2 - 1);
        r.y = r.x;
        // Cells 20 to 44 reach three beam widths (FWHM 4) to each side of the source, so the box
        // holds practically the whole 2 Jy.
        spectest::addBox(*dlg->axisWnd.trackers, r, spectest::kSize, spectest::kSize, 32, 32, 12);
        SetDlgItemText(a, IDC_SA_POINTS, "5");
        dlg->axisWnd.Invalidate(FALSE);
        Pump();
        convtest::shot(Grab(a), "multiband-areas");
      }
      Command(a, answer);
    };
    bool tableShown = false;
    OnNextDialog(IDD_MFS_SELAREA, [&](HWND a) { scriptAreas(a, IDOK, 0); });
    OnNextDialog(IDD_MFS_MEANSIGMA, [&](HWND t) {
      tableShown = true;
      auto* dlg = dynamic_cast<AMeanSigmaTblDlg*>(CWnd::FromHandlePermanent(t));
      ASSERT_TRUE(dlg);
      // One row per frequency point, and two columns for the single area.
      EXPECT_EQ(dlg->table.rows(), 5);
      EXPECT_EQ(dlg->table.columns(), 2);
      EXPECT_EQ(std::string(dlg->table.hdrCellAsStr(1, 0, nullptr)), "4000 [MHz]");
      EXPECT_EQ(std::string(dlg->table.hdrCellAsStr(5, 0, nullptr)), "8000 [MHz]");
      // 2 Jy at 6 GHz with index -0.5, at 4 GHz.
      EXPECT_NEAR(std::stod((const char*)dlg->table.cellAsStr(1, 1, nullptr)), 2.0 * std::pow(4.0 / 6.0, -0.5), 2e-3);
      convtest::shot(Grab(t), "multiband-analysis-table");
      Command(t, IDCANCEL);
    });
    Command(h, IDC_TABLE);
    Pump();
    EXPECT_TRUE(tableShown);
    EXPECT_EQ(d.points, 5);
    ASSERT_TRUE(d.areas);
    EXPECT_EQ(d.areas->count(), 1);

    // Offered again; Cancel shows no table and keeps them.
    tableShown = false;
    // With boxes = 1 the script checks that the box and the 5 points of the last OK are offered,
    // and adds nothing before it cancels.
    OnNextDialog(IDD_MFS_SELAREA, [&](HWND a) { scriptAreas(a, IDCANCEL, 1); });
    Command(h, IDC_TABLE);
    Pump();
    EXPECT_FALSE(tableShown);
    EXPECT_EQ(areaDialogs, 2);
    EXPECT_EQ(d.areas->count(), 1);
  });
}

// A box on the source and one on empty sky, two points, the x scale "Normal": one curve through lo and hi, one
// message for the empty box; the table then shows "-" for it.
TEST_F(AnalyseResults, GraphOfTheAreaSpectra) {
  WriteWork();
  Run([&](HWND h, CMultibandDlg& d) {
    Prepare(d);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_GRAPH_BTN)));
    OnNextDialog(IDD_MFS_SELAREA, [&](HWND a) {
      auto* dlg = dynamic_cast<ASelAreaDlg*>(CWnd::FromHandlePermanent(a));
      ASSERT_TRUE(dlg && dlg->axisWnd.trackers);
      TMinMax r;
      r.x = TMnMx(-spectest::kSize / 2, spectest::kSize / 2 - 1);
      r.y = r.x;
      spectest::addBox(*dlg->axisWnd.trackers, r, spectest::kSize, spectest::kSize, 32, 32, 12);
      // Cells 2 to 6 lie more than 14 cells (3.5 widths) from the source at (32, 32), where
      // writeGaussMap stores exact zeros, so this area has no usable pixel.
      spectest::addBox(*dlg->axisWnd.trackers, r, spectest::kSize, spectest::kSize, 4, 4, 2);
      SetDlgItemText(a, IDC_SA_POINTS, "2");
      // Entry 1 is the linear x scale: the x title below carries no "(log scale)", while the
      // untouched y scale does.
      Select(GetDlgItem(a, IDC_SA_XSCALE), 1);
      Command(a, IDOK);
    });
    ExpectBox(IDOK, "1 area(s) without usable pixels: no spectral index");
    bool shown = false;
    OnNextDialog(AResizeMultiAxisDlg::IDD, [&](HWND g) {
      shown = true;
      auto* dlg = dynamic_cast<AGraphDlg*>(CWnd::FromHandlePermanent(g));
      ASSERT_TRUE(dlg);
      auto* axis = dynamic_cast<AMSD2DAxisMulti*>(dlg->graph.axis);
      ASSERT_TRUE(axis);
      EXPECT_EQ(std::string(axis->getNameOX()), "Frequency [%sHz]");
      EXPECT_EQ(std::string(axis->getNameOY()), "Flux Density [%sJy] (log scale)");
      // The empty area is left out of the graph altogether instead of adding a curve of zeros.
      ASSERT_EQ(axis->itemCount(), 1);
      auto* f = dynamic_cast<AFQSGraph*>(axis->item(0)->graph(0));
      ASSERT_TRUE(f);
      ASSERT_EQ(f->n, 2);
      EXPECT_EQ(f->x[0], 4e9);
      EXPECT_EQ(f->x[1], 8e9);
      EXPECT_EQ(f->refFreq, 6e9);
      // The Gaussian sums to about 2 x 18.13 = 36.3 Jy/beam over the box; divided by the beam area
      // of 18.13 pixels this is 2 Jy.
      EXPECT_NEAR(f->refIntensity, 2.0, 2e-3);
      // Term 1 is -0.5 times term 0 in every pixel, so their sums have the same ratio whatever the
      // box. A plain mean of the index map over this box would be only about -0.015.
      EXPECT_NEAR(f->index, -0.5, 1e-4);
      EXPECT_NEAR(f->y[1], 2.0 * std::pow(8.0 / 6.0, -0.5), 2e-3);
      EXPECT_EQ(f->e[0], 0) << "the residual is empty";
      convtest::shot(Grab(g), "multiband-analysis-graph");
      Command(g, IDCANCEL);
    });
    Command(h, IDC_GRAPH_BTN);
    Pump();
    EXPECT_TRUE(shown);
    // Boxes() accumulates over the test, so the table step below raises the count to 2.
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(d.points, 2);
    EXPECT_EQ(d.xScale, 1);

    // Accepts the kept areas and points unchanged; the 2 rows and 4 columns checked below depend
    // on that.
    OnNextDialog(IDD_MFS_SELAREA, [&](HWND a) { Command(a, IDOK); });
    ExpectBox(IDOK, "1 area(s) without usable pixels: no spectral index");
    OnNextDialog(IDD_MFS_MEANSIGMA, [&](HWND t) {
      auto* dlg = dynamic_cast<AMeanSigmaTblDlg*>(CWnd::FromHandlePermanent(t));
      ASSERT_TRUE(dlg);
      EXPECT_EQ(dlg->table.rows(), 2);
      EXPECT_NE(std::string(dlg->table.cellAsStr(1, 1, nullptr)), "-");
      // Columns 1 and 2 belong to the source, 3 and 4 to the empty area.
      for (int row : {1, 2})
        for (int col : {3, 4}) EXPECT_EQ(std::string(dlg->table.cellAsStr(row, col, nullptr)), "-") << row << col;
      Command(t, IDCANCEL);
    });
    Command(h, IDC_TABLE);
    Pump();
    EXPECT_EQ(Boxes().size(), 2u);

    // "Map and areas..." writes its trace into the work folder.
    bool tool = false;
    OnNextDialog(IDD_MFS_MAPSEL, [&](HWND m) {
      auto* dlg = dynamic_cast<AMapSelDlg*>(CWnd::FromHandlePermanent(m));
      ASSERT_TRUE(dlg);
      tool = true;
      EXPECT_EQ(std::string(dlg->traceFolder), folder);
      Command(m, IDCANCEL);
    });
    Command(h, IDC_MAP_AREAS);
    Pump();
    EXPECT_TRUE(tool);
  });
}

TEST_F(AnalyseResults, MissingMapsGiveTheirMessage) {
  // Only the index map is left out, so the message has to name that file.
  WriteWork(false);
  Run([&](HWND h, CMultibandDlg& d) {
    Prepare(d);
    // No area dialog is scripted here: the message comes in its place. Its full text with the path
    // is compared below.
    ExpectBox(IDOK, "Spectral index file not found (");
    Command(h, IDC_TABLE);
    Pump();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(std::string(Boxes()[0].text), "Spectral index file not found (" + folder + "T^sindex.exm)");
  });
}

}  // namespace analyse_results_test
