// Every task kind given a choice without data: a file whose records are all flagged, a source of the sources table
// without a record, a file without the products a task solves from. Each run ends with one message that says what
// was not found, the task fails, and neither an output nor a scratch file is left.
#include <algorithm>

#include <platcore/files.h>

#include "ampfix_test_util.h"
#include "pages/AmpfixPage8.h"

namespace tasks_ampfix_nodata_test {

namespace {

using namespace ampfixtest;

// Every record of the file flagged.
void FlagAll(const std::string& path) {
  AUVXFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  for (int n = 0; n < f.count(); ++n) {
    AUVXGroup g;
    ASSERT_TRUE(f.SeekUVGroup(n) && g.load(f));
    g.flags = 1;
    ASSERT_TRUE(f.SeekUVGroup(n) && g.store(f));
  }
  ASSERT_TRUE(f.Close());
}

class NoDataTest : public AmpfixTest {
protected:
  // kind run alone on in after choose(dlg, source) set its page for the source; the task's status.
  std::string RunRefused(int kind, const std::string& in, int source,
                         const std::function<void(ScriptedDlg&, int)>& choose) {
    ScriptedDlg dlg;
    dlg.accept = {kind};
    dlg.check[kind] = 1;
    std::string status;
    const std::string out = Work("out.zid");
    Run(dlg, in, [&](HWND h) {
      SetText(GetDlgItem(h, IDC_OUTPUT), out.c_str());
      choose(dlg, source);
      dlg.AddTask(kind);
      EXPECT_EQ(Listed(dlg), std::vector<int>{kind});
      Command(h, IDC_RUN);
      status = Statuses(dlg).front();
    });
    EXPECT_FALSE(plat::fileExists(out.c_str())) << kind;
    return status;
  }
  // kind run alone on in (its page set for source 1) with room bytes left for writes (-1: no limit); the status.
  std::string RunWith(int kind, const std::string& in, const std::string& out,
                      const std::function<void(ScriptedDlg&, int)>& choose, int64_t room) {
    ScriptedDlg dlg;
    dlg.accept = {kind};
    dlg.check[kind] = 1;
    std::string status;
    Run(dlg, in, [&](HWND h) {
      SetText(GetDlgItem(h, IDC_OUTPUT), out.c_str());
      choose(dlg, 1);
      dlg.AddTask(kind);
      plat::setWriteBudget(room);
      Command(h, IDC_RUN);
      plat::setWriteBudget(-1);
      status = Statuses(dlg).front();
    });
    return status;
  }
};

// The page of each kind set to one source (or to every record, for the kinds that take them all).
struct Kind {
  int kind;
  std::function<void(ScriptedDlg&, int)> choose;
  bool bySource;  // the kind is given a source
};

void Bit(ABitArray& bits, int k) {
  for (int i = 0; i < bits.count(); ++i) bits(i, i == k ? 1 : 0);
}

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {1, [](ScriptedDlg& d, int) { for (int i = 0; i < d.m_pages.m_page1.m_use.count(); ++i) d.m_pages.m_page1.m_use(i, 1); }, false},
      {2, [](ScriptedDlg&, int) {}, false},
      {4, [](ScriptedDlg& d, int s) { d.m_pages.m_page4.srcId = s; }, true},
      {5, [](ScriptedDlg& d, int s) { d.m_pages.m_page5.sourceId = s; }, true},
      {6, [](ScriptedDlg& d, int s) {
         Bit(d.m_pages.m_page6.m_calMarks, d.m_sources.IndexForID(s));
         Bit(d.m_pages.m_page6.m_applyMarks, d.m_sources.IndexForID(s));
       }, true},
      {7, [](ScriptedDlg& d, int s) { Bit(d.m_pages.m_page7.m_applyTo.m_checks, d.m_sources.IndexForID(s)); }, true},
      {8, [](ScriptedDlg& d, int s) { d.m_pages.m_page8.srcId = s; }, true},
      {9, [](ScriptedDlg& d, int s) { d.m_pages.m_page9.srcId = s; }, true},
      {10, [](ScriptedDlg& d, int s) {
         auto& items = d.m_pages.m_page10.m_table.m_items;
         for (int k = 0; k < items.count(); ++k) items(k).use = items(k).sourceID == s;
       }, true},
      {11, [](ScriptedDlg& d, int s) { d.m_pages.m_page11.m_sourceID = s; }, true},
      {12, [](ScriptedDlg& d, int s) { d.m_pages.m_page12.m_sourceID = s; }, true},
      {13, [](ScriptedDlg&, int) {}, false},
      {14, [](ScriptedDlg& d, int s) { d.m_pages.m_page14.m_sourceId = s, d.m_pages.m_page14.m_tStart = -1e9; }, true},
  };
  return kinds;
}

TEST_F(NoDataTest, EveryKindRefusesAFileWhoseRecordsAreAllFlagged) {
  const std::string in = Work("flagged.zid");
  ASSERT_EQ(calsim::Write(in, calsim::Fixture(5)), 1);
  ASSERT_NO_FATAL_FAILURE(FlagAll(in));
  const std::set<std::string> files = FolderOf(in);
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.kind);
    ExpectBox(IDOK, "No data: no unflagged record of ");
    EXPECT_EQ(RunRefused(k.kind, in, 1, k.choose), " Error/Abort");
    EXPECT_EQ(FolderOf(in), files);
  }
}

TEST_F(NoDataTest, EveryKindGivenASourceRefusesOneWithoutRecords) {
  calsim::Observation o = calsim::Fixture(5);
  o.scans.erase(std::remove_if(o.scans.begin(), o.scans.end(), [](const calsim::Scan& s) { return s.source == 3; }),
                o.scans.end());
  const std::string in = Work("two.zid");
  ASSERT_EQ(calsim::Write(in, o), 1);
  const std::set<std::string> files = FolderOf(in);
  for (const Kind& k : Kinds()) {
    if (!k.bySource) continue;
    SCOPED_TRACE(k.kind);
    ExpectBox(IDOK, "No data: no unflagged record of ");
    EXPECT_EQ(RunRefused(k.kind, in, 3, k.choose), " Error/Abort");
    ASSERT_FALSE(Boxes().empty());
    EXPECT_NE(std::string(Boxes().back().text.str()).find("TARGET"), std::string::npos) << Boxes().back().text.str();
    EXPECT_EQ(FolderOf(in), files);
  }
}

// A disk with no room, for every kind that writes a copy of this file (1 needs a text file, 4 a flux table, 7 a
// gain file, 9 autocorrelations): one message naming the output and the system's reason, the task failed, nothing left beside the
// input.
TEST_F(NoDataTest, EveryKindWritingACopyTellsAFullDiskOnce) {
  const std::string in = Work("full.zid"), out = Work("out.zid");
  ASSERT_EQ(calsim::Write(in, calsim::Fixture(5)), 1);
  const std::set<std::string> files = FolderOf(in);
  for (const Kind& k : Kinds()) {
    if (k.kind == 1 || k.kind == 4 || k.kind == 7 || k.kind == 9) continue;
    SCOPED_TRACE(k.kind);
    ExpectBox(IDOK, ("Can`t write " + out + ": No space left on device").c_str());
    EXPECT_EQ(RunWith(k.kind, in, out, k.choose, 0), " Error/Abort");
    EXPECT_EQ(FolderOf(in), files);
  }
}

// Phase referencing solves from parallel hands, the leakage task from cross hands.
TEST_F(NoDataTest, GainTasksRefuseAFileWithoutTheProductsTheySolveFrom) {
  struct Case {
    int kind;
    std::vector<int> stokes;
    const char* text;
  } cases[] = {{8, {-3, -4}, "no parallel-hand product"}, {12, {-1, -2}, "no cross-hand product"}};
  for (const Case& c : cases) {
    calsim::Observation o = calsim::Fixture(5);
    o.stokes = c.stokes;
    const std::string in = Work(("hands" + std::to_string(c.kind) + ".zid").c_str());
    ASSERT_EQ(calsim::Write(in, o), 1);
    const std::set<std::string> files = FolderOf(in);
    for (const Kind& k : Kinds())
      if (k.kind == c.kind) {
        ExpectBox(IDOK, c.text);
        EXPECT_EQ(RunRefused(k.kind, in, 1, k.choose), " Error/Abort");
      }
    EXPECT_EQ(FolderOf(in), files);
  }
}

}  // namespace

}  // namespace tasks_ampfix_nodata_test
