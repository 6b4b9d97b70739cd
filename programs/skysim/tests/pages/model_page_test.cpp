// The "Source modeling" page: resolution texts and their rounding, "Model FOV", the input, the component
// table, the ".mdl" file, the preview map, and the page's profile keys over a restart.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QSet>

#include <axes/A2_3DAxis.h>
#include <axes/ABMapGraph.h>
#include <axes/AMatrixAccess.h>
#include <interaction/dialogs/AMapViewDlg.h>
#include <maps/AMapFile.h>
#include <maps/AMapHeader.h>
#include <platgui/modal.h>

#include "page2/AMModelViewDlg.h"
#include "page2/AMSIMapTbl.h"
#include "skysim_pages_util.h"

namespace pages_model_page_test {
using namespace skysimtest;

namespace {
// Each test begins with the frame already started over an empty profile in its own folder. Page()
// and Hwnd() go through frame on every call because Restart() puts a new frame there, so a page
// reference or window handle kept across a restart would point at the destroyed one.
class ModelPage : public ZidPageTest {
protected:
  AMPage2& Page() { return frame->pagesWnd.page2; }
  HWND Hwnd() { return Page().m_hWnd; }
};
}  // namespace

TEST_F(ModelPage, ResolutionIsCutToHalfUnitsOfItsFirstDigitAndModelFOVIs255Times) {
  // The value is cut down, not rounded to nearest, to a multiple of half its leading decimal unit.
  // For 3.9e-3 the unit is 1e-3, and 3.9 falls to 3.5; for 12.6 the unit is 10, and 1.26 falls to
  // 1.0, giving 10.
  const struct {
    double r, rounded;
  } cases[] = {{3.4567e-3, 3.0e-3}, {3.9e-3, 3.5e-3}, {1.0313e-4, 1.0e-4}, {0.74, 0.7}, {12.6, 10}, {5.0, 5.0}};
  // The tolerance scales with the expected value, since the cases span 1e-4 to 10 and one absolute
  // limit would be too loose for the small ones.
  for (const auto& c : cases) EXPECT_NEAR(AMPage2::RoundResolution(c.r), c.rounded, c.rounded * 1e-9) << c.r;
  EXPECT_NEAR(AMPage2::Resolution(1e9), 1.0e-4, 1e-15);

  // The baseline maxima are set by hand, so the texts can be checked without any input file. V is
  // twice U, which halves the resolution in declination before the cut: about 1.03e-4 against
  // 5.2e-5, shown as 1.0e-4 and 5e-5.
  Page().maxU = 1e9;
  Page().maxV = 2e9;
  Page().ShowResolution();
  // 1.0e-4 written by valToStr, whose exponent form starts below 0.0001.
  EXPECT_EQ(Text(Hwnd(), AMPage2::IDC_RES_RA), "0.0001 [as]");
  EXPECT_EQ(Text(Hwnd(), AMPage2::IDC_RES_DEC), valToStr(5e-5) + " [as]");
  Page().maxV = 1e9;
  // Each field of view is 255 times the already cut resolution: 255 * 1.0e-4 = 0.0255. Using the
  // uncut 1.03e-4 would give about 0.0263 and fail.
  Page().ModelFOV();
  EXPECT_NEAR(Page().fovRA, 0.0255, 1e-12);
  EXPECT_NEAR(Page().fovDec, 0.0255, 1e-12);
  // No input: the texts are empty.
  Page().maxU = 0;
  Page().ShowResolution();
  EXPECT_EQ(Text(Hwnd(), AMPage2::IDC_RES_RA), "");
}

TEST_F(ModelPage, AnInputBecomesTheOutputAndSetsTheTextsAndTheMFSControls) {
  // The MFS control is expected to be off for a file with a single IF and on for one with several.
  const struct {
    const char* name;
    int IFs;
    bool mfs;
  } cases[] = {{"one", 1, false}, {"four", 4, true}};
  for (const auto& c : cases) {
    const CString in = Zid(c.name, {Effelsberg(), Westerbork()}, c.IFs);
    // The answer has to be waiting before the command is sent, because the browse command opens
    // the file dialog and returns only after it has closed.
    AnswerFileDialog(in);
    Command(Hwnd(), AMPage2::IDC_IN_BROWSE);
    EXPECT_EQ(frame->uvx.zidIn, in);
    // Output equal to input means a later Apply changes the file in place.
    EXPECT_EQ(frame->uvx.zidOut, in);
    EXPECT_EQ(frame->uvx.source, "TestSrc");
    EXPECT_EQ(Text(Hwnd(), AMPage2::IDC_SOURCE), "TestSrc");
    EXPECT_EQ(Text(Hwnd(), AMPage2::IDC_IN_IFS), CString(std::to_string(c.IFs).c_str()));
    EXPECT_EQ(Text(Hwnd(), AMPage2::IDC_IN_CHANNELS), "4");
    EXPECT_GT(Page().maxU, 0);
    EXPECT_EQ(Text(Hwnd(), AMPage2::IDC_RES_RA), valToStr(AMPage2::Resolution(Page().maxU)) + " [as]");
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(Hwnd(), AMPage2::IDC_APPLY)));
    EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(Hwnd(), AMPage2::IDC_USE_MFS)) != 0, c.mfs) << c.name;
    // The index map gets one row for each IF of the new input, so it has to be resized with every
    // file taken.
    EXPECT_EQ(frame->uvx.siMap.rows(), (unsigned)c.IFs);
  }
}

TEST_F(ModelPage, TheTimerRereadsAnInputThatChanged) {
  const CString in = Zid("watched", {Effelsberg(), Westerbork()}, 1);
  // This file differs in its IF count, 3 against 1, so a reread can be seen in the IF text.
  const CString other = Zid("other", {Effelsberg(), Westerbork()}, 3);
  ASSERT_TRUE(Page().TakeInput(in));
  EXPECT_EQ(Text(Hwnd(), AMPage2::IDC_IN_IFS), "1");
  // With the file untouched, a tick must leave the texts as they are.
  FireTimer(Hwnd(), AMPage2::kTimer);
  EXPECT_EQ(Text(Hwnd(), AMPage2::IDC_IN_IFS), "1");
  std::filesystem::copy_file(other.GetString(), in.GetString(), std::filesystem::copy_options::overwrite_existing);
  // The copy could fall within the same clock tick as the first writing, so the time is pushed 5
  // seconds on to make the change certain to show.
  std::filesystem::last_write_time(in.GetString(),
                                   std::filesystem::last_write_time(in.GetString()) + std::chrono::seconds(5));
  FireTimer(Hwnd(), AMPage2::kTimer);
  EXPECT_EQ(Text(Hwnd(), AMPage2::IDC_IN_IFS), "3");
}

TEST_F(ModelPage, TheComponentTableHidesUnusedSizesAndChecksTheComponents) {
  // Table rows and columns count from 1, with 0 for the headers, while frame->comps counts from 0:
  // row 2 of the table is comps(1).
  AMCompsTable& t = Page().table;
  Page().NewModel();
  t.Insert();
  t.Insert();
  ASSERT_EQ(frame->comps.count(), 2);
  EXPECT_EQ(Page().modified, 1);
  // A delta function: only flux, position angle and distance.
  for (int col : {3, 4, 5, 8}) {
    EXPECT_EQ(t.cellAsStr(1, col, nullptr), "------") << col;
    EXPECT_EQ(t.isEnableAutoEdit(1, col), 0) << col;
  }
  t.setCellStr(1, 2, "1.5");
  EXPECT_DOUBLE_EQ(frame->comps(0).flux, 1.5);
  // The type is changed behind the table's back; from here on the width in column 8 applies to the
  // second component.
  frame->comps(1).type = ACompItem::kThickRing;
  // A width of 1.0 leaves 0.5 in the component, while 0.25 below is taken as typed.
  t.setCellStr(2, 8, "1.0");
  EXPECT_DOUBLE_EQ(frame->comps(1).width, 0.5);
  t.setCellStr(2, 8, "0.25");
  EXPECT_DOUBLE_EQ(frame->comps(1).width, 0.25);
  EXPECT_EQ(t.cellAsStr(2, 1, nullptr), "Thick ring");
  // A thick ring without size: the large axis is at fault.
  ExpectBox(IDOK, "Large axis mus be >= 0.");
  EXPECT_EQ(t.Check(), 0);
  // A failed check also moves the selection to the offending cell, here row 2 and column 3, so the
  // user lands on the value to correct.
  EXPECT_EQ(t.getSelectRect().anchorRow, 2);
  EXPECT_EQ(t.getSelectRect().anchorCol, 3);
  // With the ring's axis now valid, the negative distance in the first row is the only fault left
  // for the next check.
  t.setCellStr(2, 3, "0.002");
  frame->comps(0).distance = -1;
  ExpectBox(IDOK, "Distance must be >= 0");
  EXPECT_EQ(t.Check(), 0);
  frame->comps(0).distance = 0.005;
  EXPECT_EQ(t.Check(), 1);
  // The selection still stands on row 2 from the failed check. Put on row 1, it lets two deletions
  // empty the table, as the second component moves up after the first one.
  t.getSelectRect() = ASelectRect{1, 1, 1, 1};
  t.Delete();
  t.Delete();
  ExpectBox(IDOK, "Not time interval.");
  EXPECT_EQ(t.Check(), 0);
}

TEST_F(ModelPage, TheModelFileRoundTripsAndAQuerySaveCancelKeepsTheFrame) {
  Page().table.Insert();
  frame->comps(0).type = ACompItem::kGaussian;
  frame->comps(0).flux = 0.5;
  frame->comps(0).largeAxis = 0.002;
  frame->comps(0).angle = 90;
  frame->comps(0).distance = 0.005;
  const CString path = TempPath("model.mdl");
  // Both answers are prepared before the call: the question about saving comes up, and a model
  // that has no path yet then asks for a file name.
  AnswerFileDialog(path);
  ExpectBox(IDYES, "Source modeling\n\nDo you want save changes?");
  EXPECT_EQ(Page().QuerySaveModel(), 1);
  EXPECT_EQ(Page().modelPath, path);
  EXPECT_EQ(Page().modified, 0);
  // The list is emptied first, so the values compared below can come only from the file.
  Page().NewModel();
  EXPECT_EQ(frame->comps.count(), 0);
  ASSERT_EQ(Page().LoadModel(path), 1);
  ASSERT_EQ(frame->comps.count(), 1);
  EXPECT_EQ(frame->comps(0).type, (int)ACompItem::kGaussian);
  EXPECT_DOUBLE_EQ(frame->comps(0).distance, 0.005);
  // A failed load returns 0 and leaves the path of the current model in place.
  EXPECT_EQ(Page().LoadModel(TempPath("none.mdl")), 0);
  EXPECT_EQ(Page().modelPath, path);
  // Modified and Cancel: the frame stays.
  Page().table.Insert();
  ExpectBox(IDCANCEL, "Do you want save changes?");
  // Cancel has to stop the close before the window is destroyed. TearDown later removes the frame
  // with DestroyWindow, which does not pass through WM_CLOSE and so asks nothing.
  frame->SendMessage(WM_CLOSE);
  EXPECT_TRUE(::IsWindow(frame->m_hWnd));
}

TEST_F(ModelPage, ThePreviewMapHoldsTheFluxAndIsSavedAsAnEXMFile) {
  AComponents comps;
  comps.Add(ACompItem());  // 1 Jy at the centre
  // A field of 0.0255 over 256 pixels has 255 steps, so one pixel is 0.0001 wide.
  AMModelViewDlg dlg(&comps, 0.0255, 0.0255);
  dlg.BuildMap();
  ASSERT_EQ(dlg.map.rows(), 256u);
  // The flux is spread over pixels without loss, so the sum over the whole map must give back the
  // 1 Jy of the component.
  double sum = 0;
  for (unsigned r = 0; r < 256; ++r)
    for (unsigned c = 0; c < 256; ++c) sum += dlg.map(r, c);
  EXPECT_NEAR(sum, 1.0, 1e-6);
  // Zero lies on pixel 128, not midway between two pixels, so the range is uneven: from -0.0128 to
  // 0.0127 in steps of 0.0001.
  EXPECT_NEAR(dlg.range.x.min, -128 * 0.0255 / 255, 1e-15);
  EXPECT_NEAR(dlg.range.y.max, 127 * 0.0255 / 255, 1e-15);
  dlg.ChangeFOV(0.0255, 0.0255);
  // The first BuildMap already counted as one build.
  EXPECT_EQ(dlg.builds, 1) << "the same field of view keeps the map";
  dlg.ChangeFOV(0.05, 0.0255);
  EXPECT_EQ(dlg.builds, 2);
  const CString exm = TempPath("model.exm");
  ASSERT_EQ(dlg.SaveMap(exm), 1);
  AMapFile f;
  ASSERT_TRUE(f.Open(exm, 0));
  // GetMatrix hands over a matrix that the caller must delete.
  std::unique_ptr<AMatrix<float>> back(f.GetMatrix());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rows(), 256u);
  // The saved range follows the field of view set last, 0.05, and not the one given to the
  // constructor.
  EXPECT_NEAR(f.GetMinMax().x.min, -128 * 0.05 / 255, 1e-12);
}

// "View..." of the map file: the map view over the file's pixels and ranges, its unit on the value axis.
TEST_F(ModelPage, ViewShowsTheChosenMapFile) {
  const CString exm = TempPath("two-sources.exm");
  {
    // Rows and columns differ in number, so a swap of the two axes anywhere between file and view
    // would be noticed.
    AMatrix<float> m(48, 64);
    // Two round sources: a peak of 2 at column 20, row 30, and a peak of 1 at column 44, row 16.
    // They are far enough apart that the second adds only about 4e-9 at the first one's peak,
    // which is why the view can be checked against 2 there.
    for (unsigned j = 0; j < 48; ++j)
      for (unsigned i = 0; i < 64; ++i)
        m(j, i) = (float)(2 * std::exp(-((i - 20.0) * (i - 20.0) + (j - 30.0) * (j - 30.0)) / 18) +
                          std::exp(-((i - 44.0) * (i - 44.0) + (j - 16.0) * (j - 16.0)) / 40));
    AMapFile f;
    ASSERT_TRUE(f.Open(exm, 1));
    AMapHeader h;
    h.SetSource("TWO");
    h.SetUnit("Jy/beam");
    ASSERT_TRUE(h.Store(f));
    TMinMax r;
    // 64 pixels make 63 steps of 0.001 from -0.032 to 0.031; the 48 rows likewise make 47 steps.
    r.x = TMnMx(-0.032, 0.031);
    r.y = TMnMx(-0.024, 0.023);
    ASSERT_TRUE(f.PutMinMax(r) && f.PutMatrix(m));
  }
  // The view button is usable only after the kind is switched to a map file.
  Select(::GetDlgItem(Hwnd(), AMPage2::IDC_KIND), 1);
  ASSERT_TRUE(::IsWindowEnabled(::GetDlgItem(Hwnd(), AMPage2::IDC_MAP_VIEW)));
  AnswerFileDialog(exm);
  Command(Hwnd(), AMPage2::IDC_MAP_BROWSE);
  ASSERT_EQ(Page().extMdl, exm);
  // The checks inside the handler run only if the dialog opens, so this flag makes the test fail
  // when it never does.
  bool shown = false;
  OnNextDialog(AMapViewDlg::IDD, [&](HWND d) {
    shown = true;
    Pump();
    EXPECT_EQ(Title(d), "Map file: " + exm);
    auto* dlg = dynamic_cast<AMapViewDlg*>(CWnd::FromHandlePermanent(d));
    ASSERT_TRUE(dlg);
    auto* axis = dynamic_cast<A2_3DAxis*>(dlg->mapWnd.GetAxis());
    ASSERT_TRUE(axis);
    EXPECT_EQ(axis->getNameOZ(), "[%sJy/beam]");
    EXPECT_EQ(axis->GetNameOZ4Color(), "[%sJy/beam]") << "the colour bar's name";
    EXPECT_TRUE(axis->isFlagSet(256));
    ASSERT_EQ(axis->childCount(), 1);
    auto* graph = dynamic_cast<ABMapGraph*>(axis->child(0));
    ASSERT_TRUE(graph && graph->GetAccess() && graph->GetAccess()->GetMatrix());
    const AMatrix<float>& shownMap = *graph->GetAccess()->GetMatrix();
    EXPECT_EQ(shownMap.rows(), 48u);
    EXPECT_EQ(shownMap.columns(), 64u);
    EXPECT_NEAR(shownMap(30, 20), 2, 1e-3);
    EXPECT_DOUBLE_EQ(graph->GetAccess()->minmax().x.min, -0.032);
    EXPECT_DOUBLE_EQ(graph->GetAccess()->minmax().y.max, 0.023);
    // The picture is a colour map, not an empty pane.
    const QImage pane = Grab(dlg->mapWnd.m_hWnd);
    QSet<QRgb> colours;
    for (int y = 0; y < pane.height(); y += 2)
      for (int x = 0; x < pane.width(); x += 2) colours.insert(pane.pixel(x, y));
    EXPECT_GT(colours.size(), 30);
    // Pictures are saved only when PLAT_SHOTS names a folder; an unset or empty variable skips
    // this.
    if (const char* dir = std::getenv("PLAT_SHOTS"); dir && *dir) {
      const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
      Grab(d).save(QString("%1/skysim-map-view-%2.png").arg(dir, screen ? "xvfb-grab" : "offscreen"));
      if (screen) QProcess::execute("import", {"-window", "root", QString("%1/skysim-map-view-screen.png").arg(dir)});
    }
    // The view is modal, so the command below returns only once this loop is ended.
    plat::EndModalLoop(d, IDCANCEL);
  });
  Command(Hwnd(), AMPage2::IDC_MAP_VIEW);
  EXPECT_TRUE(shown);
  // A file that is no map, or none: nothing is shown.
  std::ofstream(TempPath("short.exm").GetString()) << "EXM";
  for (const CString& path : {TempPath("short.exm"), TempPath("none.exm")}) {
    // The path is set directly, bypassing the file dialog.
    Page().extMdl = path;
    Command(Hwnd(), AMPage2::IDC_MAP_VIEW);
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ModelPage, ApplyWithAMissingMapFileDoesNothing) {
  Page().useExt = 1;
  Page().extMdl = TempPath("none.exm");
  // The run is refused silently: 0 comes back and no message box appears.
  EXPECT_EQ(Page().Apply(), 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ModelPage, TheModelSettingsRunSettingsAndIndexMapSurviveACloseAndRestart) {
  const CString in = Zid("profile", {Effelsberg(), Westerbork()}, 2);
  ASSERT_TRUE(Page().TakeInput(in));
  Page().fovRA = 0.0255;
  Page().fovDec = 0.04;
  Page().useExt = 2;
  Page().extMdlPath = TempFolder();
  Page().extMdlTStep = 900;
  Page().extMdl = TempPath("m.exm");
  frame->uvx.zidOut = TempPath("out.zid");
  frame->uvx.addType = 1;
  frame->uvx.fast = 0;
  frame->uvx.useMFS = 1;
  frame->uvx.siMap.FitTo(2, 3);
  // The last cell of the 2 by 3 map is used, so a shape or cell order lost in the profile would
  // show.
  frame->uvx.siMap(1, 2) = -0.7f;
  // The values above were put straight into the members and must reach the profile during
  // WM_CLOSE. No component was edited, so no question about saving holds up the close.
  Restart();
  EXPECT_DOUBLE_EQ(Page().fovRA, 0.0255);
  EXPECT_DOUBLE_EQ(Page().fovDec, 0.04);
  EXPECT_EQ(Page().useExt, 2);
  EXPECT_EQ(Page().extMdlPath, TempFolder());
  EXPECT_DOUBLE_EQ(Page().extMdlTStep, 900);
  EXPECT_EQ(Page().extMdl, TempPath("m.exm"));
  EXPECT_EQ(frame->uvx.zidIn, in);
  EXPECT_EQ(frame->uvx.zidOut, TempPath("out.zid"));
  EXPECT_EQ(frame->uvx.addType, 1);
  EXPECT_EQ(frame->uvx.useMFS, 1);
  ASSERT_EQ(frame->uvx.siMap.rows(), 2u);
  ASSERT_EQ(frame->uvx.siMap.columns(), 3u);
  EXPECT_FLOAT_EQ(frame->uvx.siMap(1, 2), -0.7f);
  EXPECT_EQ(Text(Hwnd(), AMPage2::IDC_OUT), TempPath("out.zid"));
  EXPECT_EQ(Text(Hwnd(), AMPage2::IDC_TSTEP), "900");
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(Hwnd(), AMPage2::IDC_INSERT))) << "a map series";
}

TEST_F(ModelPage, TheIndexMapTableKeepsItsFirstRowAndSetsTheSelectionFromTheSecond) {
  const CString in = Zid("simap", {Effelsberg(), Westerbork()}, 2);
  ASSERT_TRUE(Page().TakeInput(in));
  frame->uvx.siMap.FitTo(2, 3);
  AMSIMapTbl t;
  // The table works on the frame's own map through this pointer, so edits in its cells appear in
  // siMap at once.
  t.SetParameters(&frame->uvx.siMap, &Page().fq);
  EXPECT_EQ(t.rows(), 2);
  EXPECT_EQ(t.columns(), 3);
  EXPECT_EQ(t.hdrCellAsStr(0, 3, nullptr), "Comp. 3");
  EXPECT_EQ(t.hdrCellAsStr(2, 0, nullptr), "Freq.ID 1, IF 2 ");
  EXPECT_EQ(t.isEnableAutoEdit(1, 1), 0);
  // Typing into the first row is ignored even when the call bypasses the editor, so siMap(0, 0)
  // keeps its 0.
  t.setCellStr(1, 1, "2");
  EXPECT_FLOAT_EQ(frame->uvx.siMap(0, 0), 0);
  t.setCellStr(2, 1, "-0.5");
  EXPECT_FLOAT_EQ(frame->uvx.siMap(1, 0), -0.5f);
  // The rectangle covers rows 1 to 2 and columns 2 to 3, so it includes the protected row; only
  // siMap(1, 1) and siMap(1, 2) may take the value.
  t.getSelectRect() = ASelectRect{1, 2, 2, 3};
  t.SetSelected(1.25f);
  EXPECT_FLOAT_EQ(frame->uvx.siMap(0, 2), 0) << "the first row stays";
  EXPECT_FLOAT_EQ(frame->uvx.siMap(1, 1), 1.25f);
  EXPECT_FLOAT_EQ(frame->uvx.siMap(1, 2), 1.25f);
  t.Initialize();
  EXPECT_FLOAT_EQ(frame->uvx.siMap(1, 2), 0);
}

TEST_F(ModelPage, ApplyAddsTheComponentsToTheInputInPlace) {
  const CString in = Zid("apply", {Effelsberg(), Westerbork()}, 1);
  // Taking the input also sets the output to the same path, so the records are read back from the
  // input file itself.
  ASSERT_TRUE(Page().TakeInput(in));
  Page().useExt = 0;
  Page().table.Insert();  // 1 Jy at the centre
  frame->uvx.addType = 0;
  EXPECT_EQ(Page().Apply(), 1);
  const auto recs = ReadRecords(in);
  ASSERT_FALSE(recs.empty());
  for (auto r : recs) {
    EXPECT_NEAR(r.v(0, 0, 0).re, 2.0, 1e-5);  // the file's 1 plus the model's 1
    EXPECT_NEAR(r.v(0, 0, 0).im, 0.0, 1e-5);
  }
  // The file has a folder of its own, so a count of 1 shows that the in-place run left no
  // temporary file beside it.
  EXPECT_EQ(FilesIn(TempPath("apply")).size(), 1u);
}

}  // namespace pages_model_page_test
