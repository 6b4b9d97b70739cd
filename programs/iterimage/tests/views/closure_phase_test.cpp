// Closure phases: the wrap of a sum, the triangles of the corrupted sample's input and corrected files (the
// gains cancel) and of a point model (0), the paging of the page window and its print to PDF.
#include <cmath>
#include <numbers>
#include <random>

#include <platgui/modal.h>
#include <plattest/GuiTest.h>
#include <plattest/PdfReader.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXTable.h>

#include "progress_spy.h"
#include "project/ZorFFParFile.h"
#include "project/ZorFFParLayout.h"
#include "steps/selfcal_fixture.h"
#include "views/ZorFFCPh.h"

namespace views_closure_phase_test {
using namespace itertest;

namespace {

// Checks closure phases from the wrap of one sum up to the printed pages. Read() takes a run's
// interval, channel range and work files and fills a Store, which the gain test compares between
// the input and corrected files and, for the model, with zero. The stop test uses the same reader
// on a simulated file and interrupts it from its progress bar. The paging and print tests need no
// data file: FourPages() builds their axis from made-up values, and the items it fills must
// outlive the view that draws them.
class ClosurePhases : public plat::test::GuiTest {};

TEST_F(ClosurePhases, SumsWrapIntoMinusPiToPi) {
  const double pi = std::numbers::pi;
  // Both ends of the range stay as they are, pi as pi and -pi as -pi. Beyond them a full turn is
  // taken off or added: 1.5 pi - 2 pi = -0.5 pi.
  const double cases[][2] = {{1.5 * pi, -0.5 * pi}, {pi, pi}, {-pi, -pi}, {-1.5 * pi, 0.5 * pi}, {0.25, 0.25}};
  for (auto [in, out] : cases) EXPECT_NEAR(AClosePhaseArray::Wrap(in), out, 1e-12) << in;
}

// The store of work item 0 (the first source, RR, group 0) of a file.
struct Store {
  // Declared before the array, which is constructed with the address of this item's triangles;
  // members are destroyed in reverse order, so the array goes first.
  ZorFFCPhItem item;
  std::unique_ptr<ZorFFClosePhaseArray> phases;
};
// Returns 0 if a file does not open, the interval record is not found or the item cannot be
// filled, otherwise the result of the reader. An empty modelPath means data only.
int Read(HeadlessRun& run, const CString& dataPath, const CString& modelPath, Store& s) {
  ZorFFParFile file;
  AUVXTIntervalPM ti;
  if (!file.Open(run.parPath, 0) || !file.SeekRecord(sfp::kInterval, 0) || !ti.Load(file)) return 0;
  AUVXFile data, model;
  if (!data.Open(dataPath.GetString(), 0)) return 0;
  if (!modelPath.IsEmpty() && !model.Open(modelPath.GetString(), 0)) return 0;
  ZorFFParItem& source = run.project.params(0);
  // Must come before the array is made, which takes its reference telescope and triangles from the
  // item.
  if (!ZorFFCPhFillItem(data, source.Number(), s.item)) return 0;
  int first = 0, last = 0;
  source.groups.GetFreqRange(0, first, last);
  s.phases = std::make_unique<ZorFFClosePhaseArray>(s.item.reference, &s.item.triangles, first, last,
                                                    run.project.params.mixes(0));
  // The work dialog is never created as a window; its worker is called directly, so the read runs
  // in this thread.
  ZorFFCPhReadDlg read(&data, modelPath.IsEmpty() ? nullptr : &model, source.Number(),
                       source.groups.FqTbl().GetFreqSelID(0), ti, *s.phases);
  return read.Working();
}

TEST_F(ClosurePhases, GainsCancelAndAPointModelIsZero) {
  Fixture f("phase");
  ASSERT_TRUE(f.ok);
  TempDir work;
  HeadlessRun run;
  ASSERT_EQ(NewProject(run, f, work.dir(), "run1"), 1);
  ASSERT_EQ(run.RunProcess(0), 1);
  ASSERT_EQ(ModerateClean(run.parPath, run.project.CountWorkItems()), 1);
  ASSERT_EQ(run.RunProcess(1), 1);
  // After "Initialize" the model is the initial point.
  Store point;
  // Read before RunProcess(2), since the zero expected below belongs to the initial point: the
  // phases of a point source cancel around a triangle wherever the point lies.
  ASSERT_EQ(Read(run, run.project.InitialZIDName(), run.project.ModelZIDName(), point), 1);
  ASSERT_GT(point.phases->count(), 3);
  double worstModel = 0;
  long modelValues = 0;
  for (int i = 0; i < point.phases->count(); ++i) {
    const AClosePhaseItem& it = *(*point.phases)(i);
    for (int k = 0; k < it.count(); ++k) {
      double p = 0;
      // Index 0 is the model's value and index 1, used further down, the data's. False means there
      // is no value at k, and it is not counted.
      if (!it.GetValue(k, 0, p)) continue;
      worstModel = std::max(worstModel, std::abs(p));
      ++modelValues;
    }
  }
  run.runUpTo = 3;
  ASSERT_EQ(run.RunProcess(2), 1);
  Store in, cor;
  ASSERT_EQ(Read(run, run.project.InitialZIDName(), "", in), 1);
  ASSERT_EQ(Read(run, run.project.CorrectedZIDName(), "", cor), 1);
  // Equal counts, and equal keys in the loop, make index i the same triangle in both stores.
  ASSERT_EQ(in.phases->count(), cor.phases->count());
  double worst = 0, spread = 0;
  long values = 0;
  for (int i = 0; i < in.phases->count(); ++i) {
    const AClosePhaseItem& a = *(*in.phases)(i);
    const AClosePhaseItem& b = *(*cor.phases)(i);
    ASSERT_EQ(a.GetKey().asString(), b.GetKey().asString());
    ASSERT_EQ(a.count(), b.count());
    for (int k = 0; k < a.count(); ++k) {
      double p = 0, q = 0;
      // A value has to be present in both files or in neither; one missing in both is skipped on
      // the next line.
      ASSERT_EQ(a.GetValue(k, 1, p), b.GetValue(k, 1, q));
      if (!a.GetValue(k, 1, p)) continue;
      b.GetValue(k, 1, q);
      // The difference is wrapped again because two close phases can lie on either side of the
      // cut: 3.1 and -3.1 differ by 6.2, which wraps to about -0.083.
      worst = std::max(worst, std::abs(AClosePhaseArray::Wrap(p - q)));
      spread = std::max(spread, std::abs(p));
      ++values;
    }
  }
  std::printf("%d triangles through telescope %d: %ld closure phases of _I.zid and _C.zid, worst difference %.2e "
              "rad (largest closure phase %.3f rad); point model: %ld values, largest %.2e rad\n",
              in.phases->count(), in.item.reference, values, worst, spread, modelValues, worstModel);
  // Without a minimum count, loops that found no values would leave worst at 0 and pass the limit
  // below.
  EXPECT_GT(values, 100);
  EXPECT_LT(worst, 1e-4);
  EXPECT_GT(modelValues, 100);
  EXPECT_LT(worstModel, 1e-4);
}

// Stopped when the bar reaches a point drawn at random, over the data or the model: 0.
TEST_F(ClosurePhases, StoppedAtRandomPoints) {
  TempDir dir;
  const std::string zid = dir.path("big.zid");
  ASSERT_TRUE(zidsim::writeZID(zid, oneSource(3000)));
  AUVXFile data, model;
  // The same file serves as data and model, so the reader makes two passes and the bar runs twice.
  ASSERT_TRUE(data.Open(zid.c_str(), 0) && model.Open(zid.c_str(), 0));
  ZorFFCPhItem item;
  ASSERT_EQ(ZorFFCPhFillItem(data, 1, item), 1);
  ASSERT_GT(item.triangles.count(), 0);
  AUVXTIntervalPM ti;
  ti.TE = 1e6;
  ti.TD = 50;
  ti.AT = 0;
  // The fixed seed gives the same stop points on every run of the test.
  std::mt19937 gen(3);
  for (int run = 0; run < 8; ++run) {
    // Points below 100 fall in the first pass, later ones in the second: 130 is position 30 over
    // the model. The limit of 180 leaves room before the end, so the stop comes while reading.
    const int point = std::uniform_int_distribution<int>(0, 180)(gen);
    const AStokesMix rr(0, AStokesItem(0, -1), AStokesItem(-1, 0));
    ZorFFClosePhaseArray store(item.reference, &item.triangles, 0, 3, rr);
    ZorFFCPhReadDlg read(&data, &model, 1, 1, ti, store);
    spy::Bar bar;
    int seen = 0, last = -1;
    bar.onMessage = [&](const spy::Message& m) {
      if (m.msg != PBM_SETPOS) return;
      // A position lower than the last one means the bar has started again for the second pass.
      if ((int)m.wp < last) seen += 100;
      last = (int)m.wp;
      if (seen + (int)m.wp >= point) read.stopFlag = 1;
    };
    read.bar = &bar;
    EXPECT_EQ(read.Working(), 0) << point;
    EXPECT_EQ(read.stopFlag, 1) << point;
  }
}

// An axis of 13 panels: four pages of four.
A2DAxisMulti* FourPages(std::vector<std::unique_ptr<AClosePhaseItem>>& items) {
  auto* axis = new A2DAxisMulti(1, 1, nullptr, 3);
  axis->setNameOX("Time ~[s]");
  axis->setNameOY("Closure phases ~[Rad]");
  for (int i = 0; i < 13; ++i) {
    // The telescope numbers move on with i, from 2 and 3 up to 14 and 15, so each panel has a
    // triangle of its own.
    items.push_back(std::make_unique<AClosePhaseItem>(A3TlscsItem(1, (char)(2 + i), (char)(3 + i), 0)));
    for (int t = 0; t < 5; ++t) {
      items.back()->AddValue(0.3 * t - 0.1 * i, 100.0 * t, 1);
      items.back()->AddValue(0.25 * t - 0.1 * i, 100.0 * t, 0);
    }
    CString title;
    title.Format("  T%d", i + 1);
    // Two curves per panel, the values stored with index 0 and those with index 1; only the first
    // carries the title. Both point at the item, which the caller's vector owns.
    new ACPhaseGraph(axis, items.back().get(), title, 0, 0);
    new ACPhaseGraph(axis, items.back().get(), CString(), 1, 1);
  }
  return axis;
}

TEST_F(ClosurePhases, PagingOfThePageWindow) {
  // Declared before the view, so it is destroyed after it.
  std::vector<std::unique_ptr<AClosePhaseItem>> items;
  ZorFFCPhViewDlg view(FourPages(items), "Source ID 1, Freq. ID 1, RR");
  ASSERT_TRUE(view.Create(ZorFFCPhViewDlg::IDD, nullptr));
  Pump();
  A2DAxisMulti* axis = view.pages.axis;
  // 13 panels at four to a page: three full pages and a fourth with one panel.
  ASSERT_EQ(view.pages.GetPages(nullptr), 4);
  EXPECT_EQ(view.pages.GetMenuID(), 158);
  EXPECT_STREQ(view.pages.GetSubscript(), "Figure 1 (Source ID 1, Freq. ID 1, RR) ~C.");
  HWND combo = ::GetDlgItem(view.m_hWnd, ZorFFCPhViewDlg::IDC_PAGE);
  EXPECT_EQ(::SendMessage(combo, CB_GETCOUNT, 0, 0), 4);
  struct Step {
    // The page codes jump to the last or first page, not by one: page down on 1 gives 4. The line
    // codes move one page and stay put at either end.
    int from, code, to;
  } steps[] = {{1, SB_PAGEDOWN, 4}, {3, SB_PAGEUP, 1}, {1, SB_LINEUP, 1}, {2, SB_LINEDOWN, 3}, {4, SB_LINEDOWN, 4}};
  for (const Step& s : steps) {
    axis->setCurrentPage(s.from);
    ::SendMessage(view.pages.m_hWnd, WM_VSCROLL, MAKEWPARAM(s.code, 0), 0);
    EXPECT_EQ(axis->getCurrentPage(), s.to) << s.from << " " << s.code;
    // Pages count from 1, the entries of the box from 0.
    EXPECT_EQ(::SendMessage(combo, CB_GETCURSEL, 0, 0), s.to - 1);
  }
  view.DestroyWindow();
}

TEST_F(ClosurePhases, PrintOfFourPages) {
  ModalGuardMs = 60000;
  // Asked here but acted on only after the view has closed, so the printing itself runs even where
  // the PDF tools are missing.
  const std::string missing = plat::test::PdfToolsMissing();
  const CString path = TempPath("closure.pdf");
  std::vector<std::unique_ptr<AClosePhaseItem>> items;
  ZorFFCPhViewDlg view(FourPages(items), "Source ID 1, Freq. ID 1, RR");
  OnNextDialog(ZorFFCPhViewDlg::IDD, [&](HWND h) {
    Pump();
    // Both answers are queued before the click, because the print and file dialogs open while it
    // is being handled.
    AnswerPrintDialog(plat::PrintDialogCall());
    AnswerFileDialog(path);
    Click(::GetDlgItem(h, ZorFFCPhViewDlg::IDC_PRINT), {10, 5});
    Pump();
    plat::EndModalLoop(h, IDCANCEL);
  });
  view.DoModal();
  if (!missing.empty()) GTEST_SKIP() << missing;
  const int pages = plat::test::PdfPageCount(path.GetString());
  std::printf("pdfinfo: %d pages, title \"%s\"\n", pages, plat::test::PdfInfoField(path.GetString(), "Title").c_str());
  ASSERT_EQ(pages, 4);
  EXPECT_EQ(plat::test::PdfInfoField(path.GetString(), "Title"), "Time window");
  for (int page = 1; page <= 4; ++page) {
    const std::string text = plat::test::PdfPageText(path.GetString(), page);
    EXPECT_NE(text.find("Figure 1 (Source ID 1, Freq. ID 1, RR)"), std::string::npos) << page << ": " << text;
    // With four panels to a page, page p begins with panel 4p - 3: T1, T5, T9 and T13.
    EXPECT_NE(text.find("T" + std::to_string(4 * page - 3)), std::string::npos) << "the first panel of page " << page;
  }
}

}  // namespace
}  // namespace views_closure_phase_test
