// "Map and areas": maps added through the file dialog (a listed one selected, a file that is no map passed
// over), deletion, the common range, the table of area means per map in frequency order, and the spectra with
// their power-law fits as a graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <interaction/trackers/ATrackerArrayInAxis.h>
#include <platgui/clipboard.h>
#include <platgui/qtbridge.h>
#include <windows/ABWindow.h>

#include "../../../convkit/tests/shots.h"
#include "dialog_util.h"
#include "areaflux_test_util.h"
#include "views/AFQSGraph.h"
#include "views/AGraphDlg.h"
#include "views/AMapSelDlg.h"
#include "views/AMeanSigmaTbl.h"

namespace map_select_test {

using namespace mfstest;

class MapSelect : public DialogTest {};

TEST_F(MapSelect, AddDeleteAndTable) {
  const std::string hi = TempPath("hi.exm").str(), lo = TempPath("lo.exm").str(), junk = TempPath("junk.exm").str();
  ASSERT_EQ(spectest::writeGaussMap(hi, 8e9, 1.0, 4), 1);
  ASSERT_EQ(spectest::writeGaussMap(lo, 2e9, 3.0, 6), 1);
  { std::ofstream(junk) << "no map"; }
  AMapSelDlg dlg;
  bool ran = false;
  OnNextDialog(IDD_MFS_MAPSEL, [&](HWND h) {
    ran = true;
    Pump();
    for (const std::string& p : {hi, lo, junk, hi}) {
      AnswerFileDialog(p.c_str());
      Command(h, IDC_MS_ADD);
      Pump();
    }
    EXPECT_EQ(dlg.paths.size(), 2u);
    EXPECT_EQ(dlg.m_list.GetCount(), 2);
    EXPECT_EQ(dlg.m_list.GetCurSel(), 0) << "the listed map is selected again";
    EXPECT_NEAR(dlg.common.z.max, 1.0, 1e-6);
    convtest::shot(Grab(h), "multiband-maps");

    bool shown = false;
    OnNextDialog(IDD_MFS_MEANSIGMA, [&](HWND t) {
      shown = true;
      auto* d = dynamic_cast<AMeanSigmaTblDlg*>(CWnd::FromHandlePermanent(t));
      ASSERT_TRUE(d);
      EXPECT_EQ(std::string(d->table.hdrCellAsStr(1, 0, nullptr)), "2000 [MHz]");
      EXPECT_EQ(std::string(d->table.hdrCellAsStr(2, 0, nullptr)), "8000 [MHz]");
      EXPECT_EQ(d->table.columns(), 2) << "without areas the whole map is one";
      // The whole map: the mean of the non-zero pixels, below the peak and above zero.
      const double m = std::stod((const char*)d->table.cellAsStr(1, 1, nullptr));
      EXPECT_GT(m, 0);
      EXPECT_LT(m, 3.0);
      Command(t, IDCANCEL);
    });
    Command(h, IDC_MS_TABLE_BTN);
    Pump();
    EXPECT_TRUE(shown);

    dlg.areas = std::make_unique<ATrackerArrayInAxis>();
    dlg.m_list.SetCurSel(1);
    Command(h, IDC_MS_DELETE);
    Pump();
    EXPECT_EQ(dlg.paths.size(), 1u);
    EXPECT_TRUE(dlg.areas) << "areas stay while a map remains";
    // One map: no table.
    Command(h, IDC_MS_TABLE_BTN);
    Pump();
    Command(h, IDC_MS_DELETE);
    Pump();
    EXPECT_TRUE(dlg.paths.empty());
    EXPECT_FALSE(dlg.areas);
    Command(h, IDCANCEL);
  });
  dlg.DoModal();
  EXPECT_TRUE(ran);
}

// Five maps out of frequency order, S(f) = 2 Jy (f / 1 GHz)^-0.7; a box on the source and one on empty sky, the x
// scale "Normal". The empty box gives one message and no curve; without areas the whole map is one curve.
TEST_F(MapSelect, GraphOfTheAreaSpectra) {
  AMapSelDlg dlg;
  const std::vector<double> ghz = {5.0, 1.0, 8.4, 1.5, 2.3};
  for (size_t i = 0; i < ghz.size(); ++i) {
    const std::string p = TempPath(("g" + std::to_string(i) + ".exm").c_str()).str();
    ASSERT_EQ(spectest::writeGaussMap(p, ghz[i] * 1e9, 2.0 * std::pow(ghz[i], -0.7), 10 / std::sqrt(ghz[i])), 1);
    ASSERT_EQ(dlg.AddMap(p.c_str()), 1);
  }
  TMinMax range;
  range.x = range.y = TMnMx(-spectest::kSize / 2, spectest::kSize / 2 - 1);
  dlg.areas = std::make_unique<ATrackerArrayInAxis>();
  spectest::addBox(*dlg.areas, range, spectest::kSize, spectest::kSize, 32, 32, 20);
  spectest::addBox(*dlg.areas, range, spectest::kSize, spectest::kSize, 4, 4, 2);
  dlg.options.xScale = 1;
  dlg.traceFolder = TempFolder();

  int graphs = 0;
  auto inspect = [&](HWND g, int panels, bool inverted) {
    ++graphs;
    auto* d = dynamic_cast<AGraphDlg*>(CWnd::FromHandlePermanent(g));
    ASSERT_TRUE(d);
    auto* axis = dynamic_cast<AMSD2DAxisMulti*>(d->graph.axis);
    ASSERT_TRUE(axis);
    EXPECT_EQ(std::string(axis->getNameOX()), "Frequency [%sHz]");
    EXPECT_EQ(std::string(axis->getNameOY()), "FLUX ~[Jy] (log scale)");
    ASSERT_EQ(axis->itemCount(), panels);
    auto* f = dynamic_cast<AFQSGraph*>(axis->item(0)->graph(0));
    ASSERT_TRUE(f);
    ASSERT_EQ(f->n, 5);
    EXPECT_EQ(f->refFreq, 1e9);
    EXPECT_NEAR(f->index, -0.7, 0.01);
    EXPECT_NEAR(f->refIntensity / 2.0, 1.0, 0.01);
    const double sorted[] = {1.0, 1.5, 2.3, 5.0, 8.4};
    for (int j = 0; j < 5; ++j) {
      EXPECT_EQ(f->x[j], 1e9 * sorted[j]);
      EXPECT_NEAR(f->y[j] / (2.0 * std::pow(f->x[j] * 1e-9, -0.7)), 1.0, 0.01) << j;
      EXPECT_GT(f->e[j], 0);
    }
    const QImage shot = Grab(g);
    convtest::shot(shot, inverted ? "multiband-spectra-inverted" : "multiband-spectra");
    int yellow = 0;
    for (int py = 0; py < shot.height(); ++py)
      for (int px = 0; px < shot.width(); ++px) yellow += shot.pixel(px, py) == qRgb(255, 255, 0);
    EXPECT_GT(yellow, 5 * 4) << "the five points are drawn";
    // The pane's background: work colour 0, black when inverted.
    const QImage pane = Grab(d->graph.m_hWnd);
    int black = 0;
    for (int py = 0; py < pane.height(); ++py)
      for (int px = 0; px < pane.width(); ++px) black += pane.pixel(px, py) == qRgb(0, 0, 0);
    EXPECT_EQ(black > pane.width() * pane.height() / 2, inverted);
    if (!inverted) {
      // The pane's menu copies the picture; "Print..." prints it.
      ChooseInNextMenu(ID_COPY_TO_CLIPBOARD);
      RightClick(d->graph.m_hWnd, {40, 40});
      Pump();
      ASSERT_FALSE(Menus().empty());
      ASSERT_FALSE(Menus().back().items.empty());
      EXPECT_EQ(std::string(Menus().back().items.back().text), "Copy to clipboard");
      HBITMAP copied = plat::ClipboardGetBitmap();
      ASSERT_NE(copied, nullptr);
      EXPECT_EQ(plat::BitmapToImage(copied).size(), pane.size());
      DeleteObject(copied);
      const std::string pdf = TempPath("spectra.pdf").str();
      AnswerPrintDialog(plat::PrintDialogCall());
      AnswerFileDialog(pdf.c_str());
      Command(g, AResizeMultiAxisDlg::IDC_PRINT);
      Pump();
      EXPECT_EQ(PrintDialogs().size(), 1u);
      EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
    }
    Command(g, IDCANCEL);
  };
  OnNextDialog(IDD_MFS_MAPSEL, [&](HWND h) {
    Pump();
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_MS_GRAPH)));
    ExpectBox(IDOK, "1 area(s) without usable pixels: no spectral index");
    OnNextDialog(AResizeMultiAxisDlg::IDD, [&](HWND g) { inspect(g, 1, false); });
    Command(h, IDC_MS_GRAPH);
    Pump();
    EXPECT_EQ(Boxes().size(), 1u);

    dlg.areas.reset();
    dlg.options.invert = 1;
    OnNextDialog(AResizeMultiAxisDlg::IDD, [&](HWND g) { inspect(g, 1, true); });
    Command(h, IDC_MS_GRAPH);
    Pump();
    EXPECT_EQ(Boxes().size(), 1u);
    Command(h, IDCANCEL);
  });
  dlg.DoModal();
  EXPECT_EQ(graphs, 2);
  // The trace of the last graph: one area, its five points, the fit, the five model values.
  std::ifstream in(TempPath("mfs_trace.txt").str(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string t = text.str();
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 11);
  const size_t at = t.find("\r\nalpha = ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NEAR(std::stod(t.substr(at + 10)), -0.7, 0.01);
}

// Maps of one frequency give no index: one message and no graph.
TEST_F(MapSelect, GraphOfMapsAtOneFrequency) {
  AMapSelDlg dlg;
  for (const char* name : {"a.exm", "b.exm"}) {
    const std::string p = TempPath(name).str();
    ASSERT_EQ(spectest::writeGaussMap(p, 2e9, 1.0, 4), 1);
    ASSERT_EQ(dlg.AddMap(p.c_str()), 1);
  }
  OnNextDialog(IDD_MFS_MAPSEL, [&](HWND h) {
    Pump();
    ExpectBox(IDOK, "The maps have one frequency: no spectral index");
    Command(h, IDC_MS_GRAPH);
    Pump();
    EXPECT_EQ(Boxes().size(), 1u);
    Command(h, IDCANCEL);
  });
  dlg.DoModal();
}

}  // namespace map_select_test
