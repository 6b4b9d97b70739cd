// The export's entry point and dialogs offscreen: "Enter history" with its progress window for UV-FITS,
// "Convert to IDI-File" for FITS-IDI, the refused inputs, stop, failure and the older output kept.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <platcore/msgqueue.h>
#include <plattest/GuiTest.h>

#include "export/AUFWrite.h"
#include "export/AUVXtoIDIDlg.h"
#include "export/CExporterDlg.h"
#include "export/ExportEntries.h"
#include "export_test_util.h"
#include "../../../plotkit/tests/work_cancel_util.h"
#include "zid_sim.h"

namespace export_export_dialogs_test {

namespace {

class ExportDialogTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 30000;
  }
  // With EXPORT_SHOTS naming a folder, the window's grab is kept there, and under a display the whole screen too.
  void Shot(HWND h, const char* name) {
    const char* dir = std::getenv("EXPORT_SHOTS");
    if (!dir || !*dir) return;
    Grab(h).save(QString("%1/export-%2-grab.png").arg(dir, name));
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
      QProcess::execute("import", {"-window", "root", QString("%1/export-%2-screen.png").arg(dir, name)});
  }
  static bool Shooting() {
    const char* dir = std::getenv("EXPORT_SHOTS");
    return dir && *dir;
  }
  std::string Zid(const char* name, const zidsim::Observation& s) {
    std::string p = TempPath(name).str();
    EXPECT_TRUE(zidsim::writeZID(p, s));
    return p;
  }
  static std::string Text(HWND h) {
    char buf[4096] = "";
    ::GetWindowText(h, buf, sizeof buf);
    return buf;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(TempFolder().str()))
      if (e.is_regular_file()) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

// 2 IFs x 4 channels x RR, LL over 12 antennas.
zidsim::Observation sample(int records = 20) {
  zidsim::Observation s;
  s.IFs = 2;
  s.channels = 4;
  s.stokes = {-1, -2};
  s.antennas = 12;
  s.runs = {{1, 1, records}};
  return s;
}

// The FQ table of the FITS-IDI kind: its first column FREQID instead of FRQSEL.
void makeIdiKind(const std::string& zid) {
  AUVXFile f;
  ASSERT_TRUE(f.Open(zid.c_str(), 0));
  std::unique_ptr<AUVXTable> fq(f.GetTable("FQ"));
  ASSERT_NE(fq, nullptr);
  std::unique_ptr<AUVXTable> t = reshapedCopy(*fq, [](int c, CString& name, CString&) {
    if (c == 0) name = "FREQID";
  });
  ASSERT_NE(t, nullptr);
  t->store(f);
  ASSERT_TRUE(f.Close());
}

}  // namespace

// Files that are not ZID, and a ZID without a frequency table, are refused before any dialog.
TEST_F(ExportDialogTest, RefusedInputsOpenNoDialog) {
  std::string fits = TempPath("x.uvf").str();
  std::ofstream(fits) << "SIMPLE  =                    T";
  ExpectBox(IDOK, ("File " + fits + " is not ZID file or file not found").c_str());
  EXPECT_EQ(Convert_ZID_FITS(fits.c_str()), -1);
  ExpectBox(IDOK, "is not ZID file or file not found");
  EXPECT_EQ(Convert_ZID_FITS(TempPath("missing.zid")), -1);

  std::string bare = TempPath("bare.zid").str();
  {
    AUVXHeader h;
    h.info.obsDate = 2460000.5;
    h.stokes.nStokes = 1;
    h.stokes.codes[0] = 1;
    h.channels = 1;
    AUVXFile f;
    ASSERT_TRUE(f.Open(bare.c_str(), 1));
    ASSERT_TRUE(f.Write(h));
    ASSERT_TRUE(f.Close());
  }
  ExpectBox(IDOK, "File has no FQ table");
  EXPECT_EQ(Convert_ZID_FITS(bare.c_str()), 1);

  // The writer itself refuses it too: no channel step, so no CDELT4 of 0; nothing is left.
  std::string uvf = TempPath("bare.uvf").str();
  {
    AUVXFile f;
    ASSERT_TRUE(f.Open(bare.c_str(), 0));
    AUFWriteResult res;
    EXPECT_EQ(AUFWriteUVFits(f, uvf.c_str(), nullptr, 0, 0, AFWorkLink(), &res), -1);
    EXPECT_EQ(res.error, "File has no FQ table");
  }
  EXPECT_FALSE(std::filesystem::exists(uvf));

  // A frequency table of the UV-FITS kind without rows holds no setup.
  {
    AUVXTable fq;
    fq.SetID(AUVXTable::toHash("FQ", 0) | zid::kBinTable);
    fq.AddColumn("FRQSEL", "", "1J");
    fq.AddColumn("CH WIDTH", "HZ", "1E");
    AUVXFile f;
    ASSERT_TRUE(f.Open(bare.c_str(), 0));
    fq.store(f);
    ASSERT_TRUE(f.Close());
    ASSERT_TRUE(f.Open(bare.c_str(), 0));
    std::unique_ptr<AUVXTable> back(f.GetTable("FQ"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->rows(), 0);
  }
  ExpectBox(IDOK, "File has no FQ table");
  EXPECT_EQ(Convert_ZID_FITS(bare.c_str()), 1);
  EXPECT_EQ(Boxes().size(), 4u);
  EXPECT_EQ(Files(), (std::vector<std::string>{"bare.zid", "x.uvf"}));
}

// "Enter history": the caption, the proposed name, the typed history in the file, and the file completed.
TEST_F(ExportDialogTest, HistoryDialogWritesTheUvFitsFile) {
  std::string zid = Zid("obs.zid", sample(Shooting() ? 60000 : 20));
  bool seen = false, progressSeen = false;
  OnNextDialog(CExporterDlg::IDD, [&](HWND dlg) {
    seen = true;
    EXPECT_EQ(Text(dlg), "ZID into FITS (" + zid + ")");
    EXPECT_EQ(Text(FindById(dlg, CExporterDlg::IDC_OUTPUT)), TempPath("obs.uvf").str());
    EXPECT_EQ(Text(FindById(dlg, IDOK)), "Convert");
    EXPECT_EQ(Text(FindById(dlg, CExporterDlg::IDC_SAVE_SUNX)), "Save SU and NX tables in FITS file");
    SetText(FindById(dlg, CExporterDlg::IDC_HISTORY), "Calibrated by hand\r\nsecond line");
    Shot(dlg, "history");
    OnNextDialog(AThreadPrcDlg::IDD, [&](HWND work) {
      progressSeen = true;
      if (!Shooting()) return;
      HWND bar = FindById(work, AThreadPrcDlg::IDC_PROGRESS);
      PumpUntil([&] { return !::IsWindow(bar) || ::SendMessage(bar, PBM_GETPOS, 0, 0) >= 40; }, 20000);
      if (::IsWindow(work)) Shot(work, "progress");
    });
    Command(dlg, IDOK);
  });
  EXPECT_EQ(Convert_ZID_FITS(zid.c_str()), 0);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(progressSeen);
  std::string bytes = slurp(TempPath("obs.uvf").str());
  ASSERT_GT(bytes.size(), 2880u);
  // Each line on a history card of its own, in order.
  size_t last = 0;
  for (const char* line : {" Qel CONVERTER. Created ", "Calibrated by hand", "second line"}) {
    size_t at = bytes.find(line);
    ASSERT_NE(at, std::string::npos) << line;
    EXPECT_EQ(bytes.substr(at - at % 80, 8), "HISTORY ") << line;
    EXPECT_GT(at, last);
    last = at;
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"obs.uvf", "obs.zid"}));
}

TEST(ExporterHistory, LinesOfTheEdit) {
  struct {
    std::string text;
    std::vector<std::string> after;  // the lines behind the creation line and the blank
  } cases[] = {{"", {}},
               {"one", {"one"}},
               {"one\r\ntwo", {"one", "two"}},
               {"a\n\nb", {"a", "", "b"}},
               {std::string(100, 'x'), {std::string(100, 'x')}}};
  for (auto& c : cases) {
    std::vector<CString> lines = CExporterDlg::HistoryLines(c.text.c_str());
    ASSERT_EQ(lines.size(), 2 + c.after.size()) << c.text;
    EXPECT_EQ(lines[0].Find(" Qel CONVERTER. Created "), 0);
    EXPECT_EQ(lines[0].GetLength(), 24 + 20);  // "%H:%M:%S, %d-%m-%Y"
    EXPECT_EQ(lines[1].str(), " ");
    for (size_t k = 0; k < c.after.size(); ++k) EXPECT_EQ(lines[2 + k].str(), c.after[k]);
  }
}

// A name that cannot be made keeps the dialog with its box; a stop ends it, leaving an older file as it was.
TEST_F(ExportDialogTest, FailureKeepsTheDialogAndStopKeepsTheOlderFile) {
  std::string zid = Zid("obs.zid", sample());
  std::ofstream(TempPath("obs.uvf").str()) << "older";
  OnNextDialog(CExporterDlg::IDD, [&](HWND dlg) {
    ExpectBox(IDOK, "Can`t create file: ");
    SetText(FindById(dlg, CExporterDlg::IDC_OUTPUT), TempPath("no/such/folder/x.uvf"));
    Command(dlg, IDOK);
    ASSERT_TRUE(::IsWindow(dlg));
    EXPECT_EQ(Boxes().size(), 1u);
    // The stop raised while the worker waits for its first message to be served.
    OnNextDialog(AThreadPrcDlg::IDD, [&](HWND work) {
      ::SendMessage(work, WM_TIMER, 1, 0);
      DWORD start = GetTickCount();
      while (!(GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE) && GetTickCount() - start < 20000)
        std::this_thread::yield();
      ::SendMessage(work, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    SetText(FindById(dlg, CExporterDlg::IDC_OUTPUT), TempPath("obs.uvf"));
    Command(dlg, IDOK);
  });
  EXPECT_EQ(Convert_ZID_FITS(zid.c_str()), 1);
  EXPECT_EQ(slurp(TempPath("obs.uvf").str()), "older");
  EXPECT_EQ(Files(), (std::vector<std::string>{"obs.uvf", "obs.zid"}));
}

// Cancel 0, 30, 99 and 101 ms after the work dialog opens (before its worker starts and just after): it ends with
// IDCANCEL, the older file stays byte for byte and nothing is left beside it.
TEST_F(ExportDialogTest, ACancelFromTheFirstMillisecondKeepsTheOlderFile) {
  std::string zid = Zid("obs.zid", sample());
  std::ofstream(TempPath("obs.uvf").str()) << "older";
  for (int ms : worktest::kCancelTimes) {
    SCOPED_TRACE(testing::Message() << ms << " ms");
    worktest::CancelAt press(ms);
    OnNextDialog(CExporterDlg::IDD, [&](HWND dlg) { Command(dlg, IDOK); });
    Convert_ZID_FITS(zid.c_str());
    EXPECT_TRUE(press.Pressed());
    EXPECT_EQ(press.codes, std::vector<INT_PTR>{IDCANCEL});
    EXPECT_EQ(slurp(TempPath("obs.uvf").str()), "older");
    EXPECT_EQ(Files(), (std::vector<std::string>{"obs.uvf", "obs.zid"}));
  }
}

// "Convert to IDI-File": the proposed name, a completed run, and a refused record shown while it runs.
TEST_F(ExportDialogTest, IdiDialogConvertsAndShowsTheRefusal) {
  std::string zid = Zid("obs.zid", sample());
  makeIdiKind(zid);
  OnNextDialog(AUVXtoIDIDlg::IDD, [&](HWND dlg) {
    EXPECT_EQ(Text(dlg), "Convert to IDI-File");
    EXPECT_EQ(Text(FindById(dlg, AUVXtoIDIDlg::IDC_OUTPUT)), TempPath("obs.idifits").str());
    EXPECT_EQ(Text(FindById(dlg, IDCANCEL)), "Close");
    EXPECT_FALSE(::IsWindowVisible(FindById(dlg, AUVXtoIDIDlg::IDC_PROGRESS)));
    Shot(dlg, "idi");
    Command(dlg, IDOK);
  });
  EXPECT_EQ(Convert_ZID_FITS(zid.c_str()), 0);
  std::string bytes = slurp(TempPath("obs.idifits").str());
  EXPECT_NE(bytes.find("EXTNAME = 'UV_DATA '"), std::string::npos);
  EXPECT_EQ(bytes.size() % 2880, 0u);

  // Setup 2 from record 5 on: the box comes while the dialog is running; the dialog returns to idle.
  zidsim::Observation s = sample();
  s.setups = 2;
  s.runs = {{1, 1, 5}, {1, 2, 5}};
  std::string two = Zid("two.zid", s);
  makeIdiKind(two);
  std::ofstream(TempPath("two.idifits").str()) << "older";
  std::string boxText;
  OnNextDialog(AUVXtoIDIDlg::IDD, [&](HWND dlg) {
    Script().onBox([&](const plat::MessageBoxCall& call) {
      boxText = call.text.str();
      EXPECT_EQ(Text(FindById(dlg, IDCANCEL)), "Break");
      EXPECT_FALSE(::IsWindowEnabled(FindById(dlg, IDOK)));
      EXPECT_TRUE(::IsWindowVisible(FindById(dlg, AUVXtoIDIDlg::IDC_PROGRESS)));
      Shot(dlg, "idi-running");
      return IDOK;
    });
    Command(dlg, IDOK);
    ASSERT_TRUE(::IsWindow(dlg));
    EXPECT_EQ(Text(FindById(dlg, IDCANCEL)), "Close");
    EXPECT_TRUE(::IsWindowEnabled(FindById(dlg, IDOK)));
    Command(dlg, IDCANCEL);
  });
  EXPECT_EQ(Convert_ZID_FITS(two.c_str()), 1);
  EXPECT_EQ(boxText.rfind("Invalid UVG parameter. Num = 5, pos = ", 0), 0u) << boxText;
  EXPECT_EQ(slurp(TempPath("two.idifits").str()), "older");
  EXPECT_EQ(Files(), (std::vector<std::string>{"obs.idifits", "obs.zid", "two.idifits", "two.zid"}));
}

}  // namespace export_export_dialogs_test
