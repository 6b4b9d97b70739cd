// Whole print jobs to PDF files: the print dialog, the print-to-file prompt, the pages printed on the worker
// thread behind the printing dialog, Cancel, failures; the files read back with poppler's tools.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>

#include <platgui/CPrintInfo.h>
#include <plattest/GuiTest.h>
#include <plattest/PdfReader.h>

#include "print/APrintOut.h"
#include "print/APrinter.h"
#include "print/APrintingDialog.h"
#include "print_test_util.h"
#include "table_test_util.h"

namespace print_print_job_test {

namespace {

using printtest::MainWindow;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string readFile(const CString& path) {
  std::ifstream in(path.GetString(), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The words of a text.
std::vector<std::string> words(const std::string& text) {
  // The stream operator splits at any white space, form feeds included, so page breaks in
  // extracted text do not stick to a word.
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Names only, without subfolders and .ini files. They are sorted because a directory is listed in
// no fixed order, and the tests compare whole lists to show that a job leaves no extra file
// behind.
std::vector<std::string> filesIn(const CString& folder) {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(folder.GetString()))
    if (e.is_regular_file() && e.path().extension() != ".ini") out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The lines of a page's text that hold something.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Trims both ends: "\f 2. " has its first kept character at 2 and its last at 3, which gives
    // "2.". A line of blanks has no first character and is dropped.
    size_t a = line.find_first_not_of(" \f\t"), b = line.find_last_not_of(" \f\t\r");
    if (a != std::string::npos) out.push_back(line.substr(a, b - a + 1));
  }
  return out;
}

// A scripted answer can carry a range the dialog's own fields would refuse, such as 5 to 3 or 1 to
// 99, so the tests can see what the job itself makes of it.
plat::PrintDialogCall pagesAnswer(int from, int to) {
  plat::PrintDialogCall a;
  a.flags = PD_PAGENUMS;
  a.fromPage = from;
  a.toPage = to;
  return a;
}

// Runs jobs through to the finished file. The tests check the recorded pages and dialogs where
// they can before they look at missing, so a machine without the PDF tools still covers that part
// and skips only the reading of the file. Each test makes its own main window.
class PrintJobTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = printtest::kJobGuardMs;
    missing = plat::test::PdfToolsMissing();
  }
  // Prints out to path, answering the print dialog with answer.
  void print(APrintOut& out, const plat::PrintDialogCall& answer, const CString& path) {
    // Both answers must be in place before Printing, which opens the two dialogs itself and
    // returns only when the job is over.
    AnswerPrintDialog(answer);
    AnswerFileDialog(path);
    APrinter(AfxGetApp()).Printing(&out);
  }
  // Empty when the PDF tools are there; otherwise the text shown as the reason for skipping.
  std::string missing;
};

TEST_F(PrintJobTest, ARangeFromFiveToThreePrintsThosePagesInThatOrder) {
  MainWindow main;
  APrintOut out("Range test");
  out.SetPrintWindow(&main.pane);
  CString path = TempPath("range.pdf");
  print(out, pagesAnswer(5, 3), path);

  // A reversed range is printed backwards; it is neither refused nor put in rising order.
  EXPECT_EQ(main.pane.PageNumbers(), (std::vector<int>{5, 4, 3}));
  for (auto& p : main.pane.Pages()) {
    // Pages are drawn on the worker thread, so a pane's onPage callback runs there too and must
    // not assume the GUI thread.
    EXPECT_NE(p.thread, GetCurrentThreadId()) << "page " << p.page << " drawn on the GUI thread";
    EXPECT_FALSE(p.mainEnabled) << "the main window was enabled while page " << p.page << " was printed";
  }
  EXPECT_TRUE(main.wnd.IsWindowEnabled());
  ASSERT_EQ(PrintDialogs().size(), 1u);
  EXPECT_EQ(PrintDialogs()[0].templateId, (UINT)IDD_APRINT_DIALOG);
  EXPECT_EQ(PrintDialogs()[0].maxPage, 5);
  ASSERT_EQ(FileDialogs().size(), 1u);
  EXPECT_TRUE(FileDialogs()[0].flags & OFN_OVERWRITEPROMPT);
  EXPECT_EQ(filesIn(TempFolder()), std::vector<std::string>{"range.pdf"});
  if (!missing.empty()) GTEST_SKIP() << missing;
  ASSERT_EQ(plat::test::PdfPageCount(path.GetString()), 3);
  for (int i = 1; i <= 3; ++i) {
    // Sheet 1 of the file holds page 5, sheet 2 page 4 and sheet 3 page 3. Number and caption must
    // follow the page, not its place in the file.
    int page = 6 - i;
    auto text = lines(plat::test::PdfPageText(path.GetString(), i));
    ASSERT_GE(text.size(), 2u) << "page " << i;
    EXPECT_EQ(text.front(), std::to_string(page) + ".") << "the number at the top of page " << i;
    EXPECT_EQ(text.back(), "Figure " + std::to_string(page) + " of the pane") << "the caption of page " << i;
  }
}

TEST_F(PrintJobTest, ARangeBeyondTheLastPageEndsThere) {
  MainWindow main;
  APrintOut out("Too far");
  out.SetPrintWindow(&main.pane);
  CString path = TempPath("far.pdf");
  // The end is cut from 99 to 5 without a message box.
  print(out, pagesAnswer(1, 99), path);
  EXPECT_EQ(main.pane.PageNumbers(), (std::vector<int>{1, 2, 3, 4, 5}));
  if (!missing.empty()) GTEST_SKIP() << missing;
  EXPECT_EQ(plat::test::PdfPageCount(path.GetString()), 5);
}

// A one-page pane prints no number unless the box is ticked; from first page number 1 the first page's number is
// a blank and the second's "2. ".
TEST_F(PrintJobTest, PageNumbersOfShortJobs) {
  MainWindow main;
  main.pane.pages = 1;
  APrintOut one("One page");
  one.SetPrintWindow(&main.pane);
  CString plain = TempPath("one.pdf");
  print(one, plat::PrintDialogCall(), plain);
  EXPECT_EQ(one.addInfo.pageNumbers, 0);

  CString ticked = TempPath("ticked.pdf");
  // The same APrintOut goes through a second job, now with the number box ticked by hand. This
  // handler presses OK itself, so no scripted print dialog answer is needed.
  OnNextDialog(IDD_APRINT_DIALOG, [&](HWND dlg) {
    EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_APRINT_PGNUMBER_ON), (UINT)BST_UNCHECKED);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_APRINT_PGNUMBER)));
    CheckDlgButton(dlg, IDC_APRINT_PGNUMBER_ON, BST_CHECKED);
    // CheckDlgButton changes only the tick; this message makes the dialog act on it and enable the
    // number button.
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDC_APRINT_PGNUMBER_ON, BN_CLICKED), 0);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDC_APRINT_PGNUMBER)));
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  AnswerFileDialog(ticked);
  APrinter(AfxGetApp()).Printing(&one);
  // The user's tick stays in force although the job still has one page.
  EXPECT_EQ(one.addInfo.pageNumbers, 1);

  main.pane.pages = 2;
  // A fresh APrintOut, so its setting comes from the two pages and not from the tick made above.
  APrintOut two("Two pages");
  two.SetPrintWindow(&main.pane);
  CString both = TempPath("two.pdf");
  print(two, plat::PrintDialogCall(), both);
  EXPECT_EQ(two.addInfo.pageNumbers, 1);

  if (!missing.empty()) GTEST_SKIP() << missing;
  EXPECT_EQ(lines(plat::test::PdfPageText(plain.GetString(), 1)), std::vector<std::string>{"Figure 1 of the pane"});
  // Numbers are on in this job, yet its text equals that of the plain one, because the first
  // page's number is blank.
  EXPECT_EQ(lines(plat::test::PdfPageText(ticked.GetString(), 1)), std::vector<std::string>{"Figure 1 of the pane"});
  EXPECT_EQ(lines(plat::test::PdfPageText(both.GetString(), 1)), std::vector<std::string>{"Figure 1 of the pane"});
  EXPECT_EQ(lines(plat::test::PdfPageText(both.GetString(), 2)),
            (std::vector<std::string>{"2.", "Figure 2 of the pane"}));
}

TEST_F(PrintJobTest, CaptionsArePrintedAsTypedAndTitlesCutToThirtyOneCharacters) {
  MainWindow main;
  main.pane.pages = 3;
  // Only %d stands for the page number. Passed to a printf-style call, %s and %n would ask for
  // arguments that are not there; here they must come out as typed.
  main.pane.subscript = "100% %s %n %d";
  APrintOut out("A title of forty characters, not more...");
  // Makes sure the title is longer than the 31 characters it is cut to; otherwise the check below
  // would prove nothing.
  ASSERT_EQ(out.GetTitle().GetLength(), 40);
  out.SetPrintWindow(&main.pane);
  CString path = TempPath("caption.pdf");
  print(out, pagesAnswer(3, 3), path);
  if (!missing.empty()) GTEST_SKIP() << missing;
  EXPECT_EQ(plat::test::PdfInfoField(path.GetString(), "Title"), "A title of forty characters, no");
  EXPECT_EQ(lines(plat::test::PdfPageText(path.GetString(), 1)).back(), "100% %s %n 3");

  // characters, not bytes: a title of two-byte letters is cut between letters
  APrintOut russian("Амплитуды и фазы по базам, день 1");
  russian.SetPrintWindow(&main.pane);
  CString second = TempPath("russian.pdf");
  print(russian, pagesAnswer(1, 1), second);
  // The 33 characters are cut to 31, which take 56 bytes in UTF-8. A cut at 31 bytes would already
  // stop after "фазы".
  EXPECT_EQ(plat::test::PdfInfoField(second.GetString(), "Title"), "Амплитуды и фазы по базам, день");
}

TEST_F(PrintJobTest, CancelDuringALongPageEndsTheJobAfterItAndLeavesTheOlderFile) {
  MainWindow main;
  CString path = TempPath("cancelled.pdf");
  {
    // The inner block closes the stream, so the text is on disk before the job is given the same
    // path.
    std::ofstream older(path.GetString(), std::ios::binary);
    older << "an older file of that name";
  }
  // Two manual-reset events fix the order: the worker reports that page 1 has begun and waits, the
  // dialog handler presses Cancel and then lets it go on. Cancel therefore falls inside page 1 on
  // a fast machine as well as a slow one.
  HANDLE started = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  main.pane.onPage = [&](int page) {
    if (page != 1) return;
    SetEvent(started);
    // The wait is limited to 20 seconds, so a handler that fails to release the page cannot hold
    // the worker for ever.
    WaitForSingleObject(release, 20000);  // the long page, until the test has pressed Cancel
  };
  APrintOut out("Cancelled");
  out.SetPrintWindow(&main.pane);
  int abortSeen = -1;
  OnNextDialog(AFX_IDD_PRINTDLG, [&](HWND dlg) {
    // Polls the event with a zero timeout while pumping messages; a plain wait would block the GUI
    // thread.
    EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(started, 0) == WAIT_OBJECT_0; }, printtest::kJobGuardMs));
    char doc[64] = {0};
    GetDlgItemText(dlg, AFX_IDC_PRINT_DOCNAME, doc, sizeof doc);
    EXPECT_STREQ(doc, "Cancelled");
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(IsWindow(dlg)) << "Cancel does not end the dialog; the worker does";
    SetEvent(release);
  });
  // Wraps the callback set above. The old one is copied into inner before the assignment; captured
  // by reference, it would by then be this same lambda and call itself without end.
  main.pane.onPage = [&, inner = main.pane.onPage](int page) {
    inner(page);
    // Read after inner returns, that is after the release and so after Cancel, while the worker is
    // still inside page 1.
    abortSeen = *GetAPrinterAbort();
  };
  print(out, pagesAnswer(1, 5), path);
  // Only after print has returned, when the worker no longer waits on the events.
  CloseHandle(started);
  CloseHandle(release);
  // The page under way is finished and recorded, but none of the other four is begun.
  EXPECT_EQ(main.pane.PageNumbers(), std::vector<int>{1});
  EXPECT_EQ(abortSeen, 1);
  EXPECT_TRUE(main.wnd.IsWindowEnabled());
  // A cancelled job must neither empty nor replace the file already there.
  EXPECT_EQ(readFile(path), "an older file of that name");
  EXPECT_EQ(filesIn(TempFolder()), std::vector<std::string>{"cancelled.pdf"});
}

TEST_F(PrintJobTest, CancellingTheFilePromptPrintsNothing) {
  MainWindow main;
  APrintOut out("Not printed");
  out.SetPrintWindow(&main.pane);
  AnswerPrintDialog(plat::PrintDialogCall());
  APrinter(AfxGetApp()).Printing(&out);  // the file dialog is not answered: cancelled
  // The prompt was shown once; giving it up must also leave the main window enabled.
  EXPECT_EQ(FileDialogs().size(), 1u);
  EXPECT_TRUE(main.pane.Pages().empty());
  EXPECT_TRUE(main.wnd.IsWindowEnabled());
  EXPECT_TRUE(filesIn(TempFolder()).empty());
}

TEST_F(PrintJobTest, ADocumentThatCannotStartShowsOneMessageAndEndsTheJob) {
  MainWindow main;
  APrintOut out("Nowhere");
  out.SetPrintWindow(&main.pane);
  ExpectBox(IDOK, "could not be started");
  // The folder does not exist, so the file cannot be created and the document fails to start
  // before a page is drawn.
  print(out, plat::PrintDialogCall(), TempPath("no such folder/out.pdf"));
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(main.pane.Pages().empty());
  EXPECT_TRUE(main.wnd.IsWindowEnabled());
  EXPECT_TRUE(filesIn(TempFolder()).empty());
}

TEST_F(PrintJobTest, CancelInThePrintDialogPrintsNothing) {
  MainWindow main;
  APrintOut out("Never");
  out.SetPrintWindow(&main.pane);
  APrinter(AfxGetApp()).Printing(&out);  // unscripted: cancelled
  EXPECT_EQ(PrintDialogs().size(), 1u);
  // The file prompt comes only after OK in the print dialog.
  EXPECT_TRUE(FileDialogs().empty());
  EXPECT_TRUE(main.pane.Pages().empty());
}

// A real pane: an axis window with a curve, drawn on the printing thread into the PDF.
TEST_F(PrintJobTest, AnAxisWindowIsPrintedWithItsLabels) {
  MainWindow main;
  // Declared after main and so destroyed before it, while its parent window still exists.
  AAxisWnd axisWnd;
  ASSERT_TRUE(printtest::MakeAxisPane(axisWnd, main.wnd));
  APrintOut out("Axis");
  out.SetPrintWindow(&axisWnd);
  CString path = TempPath("axis.pdf");
  print(out, plat::PrintDialogCall(), path);
  if (!missing.empty()) GTEST_SKIP() << missing;
  ASSERT_EQ(plat::test::PdfPageCount(path.GetString()), 1);
  std::string text = plat::test::PdfPageText(path.GetString(), 1);
  // Finding the words in the extracted text shows that the labels reach the PDF as text and not
  // just as a picture.
  EXPECT_NE(text.find("Amplitude"), std::string::npos) << text;
  EXPECT_NE(text.find("Time"), std::string::npos) << text;
}

// A grid table that writes its cells' texts, as the tables of the programs do.
struct TextTable : tabletest::TestTable {
  // The text goes on top of what the base class has drawn, and gives the PDF words the test can
  // read back. DT_NOPREFIX keeps an ampersand from being taken as an underline mark.
  void drawHeaderCell(CDC& dc, CRect& r, int row, int col) override {
    TestTable::drawHeaderCell(dc, r, row, col);
    dc.DrawText(hdrCellAsStr(row, col, nullptr), &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
  }
  void drawCell(CDC& dc, CRect& r, int row, int col, int state) override {
    TestTable::drawCell(dc, r, row, col, state);
    dc.DrawText(cellAsStr(row, col, nullptr), &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
  }
};

// A table longer than a page: every row printed once, in order, the header row on every page.
TEST_F(PrintJobTest, ATableIsPrintedRowByRowOverItsPages) {
  MainWindow main;
  TextTable table;
  ASSERT_TRUE(table.Make(tabletest::Columns(40, 2, 50), 150, ATableWnd::optHeaderRow | ATableWnd::optHorzLines, 300,
                         200, &main.wnd));
  APrintOut out("Table");
  out.SetPrintWindow(&table);
  CString path = TempPath("table.pdf");
  print(out, plat::PrintDialogCall(), path);
  ASSERT_EQ(PrintDialogs().size(), 1u);
  // Taken from the dialog, as the count depends on paper and row height. At least 3 are asked for,
  // so that there is a page with others both before and after it.
  const int pages = PrintDialogs()[0].maxPage;
  EXPECT_GE(pages, 3);
  EXPECT_EQ(out.addInfo.pageNumbers, 1);
  if (!missing.empty()) GTEST_SKIP() << missing;
  ASSERT_EQ(plat::test::PdfPageCount(path.GetString()), pages);
  std::vector<int> rows;
  for (int i = 1; i <= pages; ++i) {
    auto text = words(plat::test::PdfPageText(path.GetString(), i));
    EXPECT_EQ(std::count(text.begin(), text.end(), "H1"), 1) << "the header row of page " << i;
    size_t before = rows.size();
    // A word such as R17 adds 17 to the list; the header's H1 is passed over.
    for (auto& w : text)
      if (w.size() > 1 && w[0] == 'R') rows.push_back(std::stoi(w.substr(1)));
    EXPECT_GT(rows.size(), before) << "no rows on page " << i;
  }
  // The numbers 1 to 150. Comparing whole lists catches a row that is lost, repeated at a page
  // break or out of order.
  std::vector<int> all(150);
  std::iota(all.begin(), all.end(), 1);
  EXPECT_EQ(rows, all);
}

}  // namespace

}  // namespace print_print_job_test
