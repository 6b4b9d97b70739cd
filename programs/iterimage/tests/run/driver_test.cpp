// The run driver with stub stages: the iteration loop, its counter and backups, the refused run-up-to, a
// break with and without the way back, the modes without a stage, stops at random points, and messages
// shown once per run.
#include <random>

#include "iterimage_test_util.h"
#include "project/ZorFFCleanPar.h"
#include "project/ZorFFParFile.h"
#include "project/ZorFFParLayout.h"
#include "run/ZorFFRun.h"
#include "run/ZorFFRunNotes.h"

namespace run_driver_test {

using namespace itertest;

namespace {

// Every stage is a stub that counts its calls; breakAt raises the stop flag at that hook call (from 1).
struct StubRun : ZorFFRun {
  int runUpTo = 1, classic = 0, postponed = 0;
  int breakInModelOf = -1;  // the iteration whose model stage sees "Break"
  long breakAt = -1;
  int answer = IDNO;
  int iterations = 0, makes = 0, lastN = 0;
  long hooks = 0;
  std::vector<int> mapsPerFq;
  std::vector<CString> questions;

  bool tick() { return ++hooks == breakAt ? (stop = 1, false) : !stop; }
  int TakeValues(int& t, int& c) override {
    t = runUpTo;
    c = classic;
    return 1;
  }
  int PostponedStop() override { return postponed; }
  int AskYesNo(const CString& text) override {
    questions.push_back(text);
    return answer;
  }
  int CleanItem(const ZorFFWorkItem&, ZorFFCleanPar&, const ZorFFSelfCalPar&, int n, int) override {
    lastN = n;
    tick();
    return 1;  // as the CLEAN step: 1 also when stopped
  }
  int AddMapToZID(const ZorFFWorkItem&, const AObjArray<ZorFFMapNameItem>& maps, int, int) override {
    mapsPerFq.push_back(maps.count());
    if (lastN == breakInModelOf) stop = 1;
    return tick();
  }
  int FullSelfCalibrate() override {
    ++iterations;
    return tick();
  }
  int CopyCorrectedToResidual() override { return tick(); }
  int SubtractModel() override { return tick(); }
  int MakeAll(const CString&, int) override {
    ++makes;
    return tick();
  }
};

// A one-source project (two work items) with its parameter file and every work file present.
struct Project {
  TempDir in, work;
  std::string sfp;
  ZorFFProject project;
  int ok = 0;

  Project() {
    const std::string zid = in.path("in.zid");
    sfp = work.path("P.sfp");
    ZorFFIterCounter c;
    ok = zidsim::writeZID(zid, oneSource()) && buildProject(project, zid, work.dir(), "P") &&
         CreateNewParFile(sfp.c_str(), project, c);
    for (auto name : {project.InitialZIDName(), project.CorrectedZIDName(), project.ModelZIDName(),
                      project.ResidualZIDName(), project.GainTableName()})
      writeAll(name.GetString(), "x");
    for (int g = 0; g < 2; ++g)
      for (int kind = 0; kind < 8; ++kind) writeAll(project.MapName(0, g, 0, 0, kind).GetString(), "m");
  }
  void setCounter(int iteration, int runUpTo = 10) {
    ZorFFParFile f;
    ASSERT_EQ(f.Open(sfp.c_str(), 0), 1);
    ASSERT_EQ(f.WriteCounter(ZorFFIterCounter{iteration, runUpTo, 0}), 1);
  }
  ZorFFIterCounter counter() const {
    ZorFFParFile f;
    ZorFFIterCounter c{-1, -1, -1};
    if (f.Open(sfp.c_str(), 0)) f.ReadCounter(c);
    return c;
  }
  bool backup(int k) const { return std::filesystem::exists(ZorFFRun::BackupName(sfp.c_str(), k).GetString()); }
  void attach(StubRun& run) const {
    run.parPath = sfp.c_str();
    run.project = project;
  }
};

TEST(RunDriver, BackupNames) {
  EXPECT_EQ(ZorFFRun::BackupName("/w/N.sfp", 3).str(), "/w/N_3.sfp");
  EXPECT_EQ(ZorFFRun::BackupName("/w.d/N", 1).str(), "/w.d/N_1");
  EXPECT_EQ(ZorFFRun::BackupName("C:\\w.d\\N.x.sfp", 12).str(), "C:\\w.d\\N.x_12.sfp");
}

TEST(RunDriver, IterationLoop) {
  struct Case {
    const char* what;
    int from, upTo, postponed;
    int result, iterations, counterAfter;
    std::vector<int> backups, noBackups;
  };
  const Case cases[] = {
      {"counter 1 run to 1", 1, 1, 0, 1, 1, 2, {1}, {0, 2}},
      {"counter 3 to 5 with a postponed stop", 3, 5, 1, 1, 1, 4, {3}, {2, 4}},
      {"counter 2 to 5: two newest backups kept", 2, 5, 0, 1, 4, 6, {4, 5}, {2, 3}},
  };
  for (const Case& c : cases) {
    Project p;
    ASSERT_EQ(p.ok, 1);
    p.setCounter(c.from);
    StubRun run;
    p.attach(run);
    run.runUpTo = c.upTo;
    run.postponed = c.postponed;
    EXPECT_EQ(run.RunProcess(2), c.result) << c.what;
    EXPECT_EQ(run.iterations, c.iterations) << c.what;
    EXPECT_EQ(run.makes, c.iterations) << c.what;
    EXPECT_EQ(p.counter().iteration, c.counterAfter) << c.what;
    EXPECT_EQ(p.counter().runUpTo, c.upTo) << c.what;
    for (int k : c.backups) EXPECT_TRUE(p.backup(k)) << c.what << " backup " << k;
    for (int k : c.noBackups) EXPECT_FALSE(p.backup(k)) << c.what << " backup " << k;
    EXPECT_EQ(run.mapsPerFq, std::vector<int>(c.iterations, 2)) << c.what << ": one list per FQ ID";
    EXPECT_TRUE(run.questions.empty());
  }
}

TEST(RunDriver, RunUpToBelowCounterChangesNothing) {
  Project p;
  ASSERT_EQ(p.ok, 1);
  p.setCounter(5);
  const std::string before = bytesOf(p.sfp);
  StubRun run;
  p.attach(run);
  run.runUpTo = 2;
  plat::UiScript ui;
  EXPECT_EQ(run.RunProcess(2), 0);
  ASSERT_EQ(ui.boxCount(), 1);
  EXPECT_EQ(ui.boxes()[0].text.str(), "error iter");
  EXPECT_EQ(run.hooks, 0);
  EXPECT_TRUE(bytesOf(p.sfp) == before);
}

TEST(RunDriver, BreakInModelStage) {
  for (int answer : {IDNO, IDYES}) {
    Project p;
    ASSERT_EQ(p.ok, 1);
    p.setCounter(1);
    StubRun run;
    p.attach(run);
    run.runUpTo = 5;
    run.breakInModelOf = 3;
    run.answer = answer;
    const auto filesBefore = filesIn(p.work.dir());
    EXPECT_EQ(run.RunProcess(2), 0);
    ASSERT_EQ(run.questions.size(), 1u);
    EXPECT_EQ(run.questions[0].str(),
              "The iteration was stopped. Take the project back to its beginning? The results of 3 iterations are "
              "deleted.");
    EXPECT_EQ(run.iterations, 2) << "the third iteration stopped before its gain step";
    if (answer == IDNO) {
      EXPECT_EQ(p.counter().iteration, 3);
      auto after = filesIn(p.work.dir());
      for (auto& f : filesBefore) {
        if (f != "P_ynt.dat") { EXPECT_TRUE(after.count(f)) << f; }  // each iteration deletes the gain table
      }
      EXPECT_TRUE(p.backup(1) && p.backup(2));
    } else {
      EXPECT_EQ(p.counter().iteration, 0);
      EXPECT_EQ(filesIn(p.work.dir()), (std::set<std::string>{"P.sfp", "P_I.zid", "P_sglog.log"}));
    }
  }
}

// A genuine failure of a stage goes back to the beginning without a question.
TEST(RunDriver, FailedStageGoesBack) {
  Project p;
  ASSERT_EQ(p.ok, 1);
  p.setCounter(2);
  struct Failing : StubRun {
    int FullSelfCalibrate() override { return ++iterations < 2; }
  } run;
  p.attach(run);
  run.runUpTo = 5;
  EXPECT_EQ(run.RunProcess(2), 0);
  EXPECT_TRUE(run.questions.empty());
  EXPECT_EQ(p.counter().iteration, 0);
  EXPECT_EQ(filesIn(p.work.dir()), (std::set<std::string>{"P.sfp", "P_I.zid", "P_sglog.log"}));
}

// "Restart" after five iterations: the initial work file and the parameter file stay, the counter is 0 and no
// backup is left.
TEST(RunDriver, RestartAfterFiveIterations) {
  Project p;
  ASSERT_EQ(p.ok, 1);
  p.setCounter(1);
  struct Restarting : StubRun {
    using ZorFFRun::BackToBegin;
  } run;
  p.attach(run);
  run.runUpTo = 5;
  ASSERT_EQ(run.RunProcess(2), 1);
  ASSERT_EQ(p.counter().iteration, 6);
  ASSERT_TRUE(p.backup(4) && p.backup(5));
  const std::string initial = bytesOf(p.project.InitialZIDName().str());
  {
    ZorFFParFile f;
    ASSERT_EQ(f.Open(p.sfp.c_str(), 0), 1);
    EXPECT_EQ(run.BackToBegin(f), 1);
  }
  EXPECT_EQ(p.counter().iteration, 0);
  EXPECT_EQ(bytesOf(p.project.InitialZIDName().str()), initial);
  EXPECT_EQ(filesIn(p.work.dir()), (std::set<std::string>{"P.sfp", "P_I.zid", "P_sglog.log"}));
}

TEST(RunDriver, ModesWithoutStage) {
  for (int mode : {-1, 5, 7}) {
    StubRun run;
    run.parPath = "/nonexistent/P.sfp";
    EXPECT_EQ(run.RunProcess(mode), 1) << mode;
    EXPECT_EQ(run.hooks, 0) << mode;
  }
}

// Items that do not take part: no CLEAN step, empty lists, and the model step still once per FQ ID.
TEST(RunDriver, ItemsNotTakingPart) {
  Project p;
  ASSERT_EQ(p.ok, 1);
  {
    ZorFFParFile f;
    ASSERT_EQ(f.Open(p.sfp.c_str(), 0), 1);
    for (int k = 0; k < 2; ++k) {
      ZorFFCleanPar c;
      c.process = 0;
      ASSERT_TRUE(f.SeekRecord(sfp::kClean, k) && c.Store(f));
    }
  }
  p.setCounter(1);
  StubRun run;
  p.attach(run);
  EXPECT_EQ(run.RunProcess(2), 1);
  EXPECT_EQ(run.mapsPerFq, std::vector<int>{0});
  EXPECT_EQ(run.lastN, 0) << "no CLEAN step ran";
}

TEST(RunDriver, BackOneIteration) {
  struct Case {
    int counter;
    std::vector<int> backups;
    int result, makes;
  };
  const Case cases[] = {{2, {0, 1}, 0, 0}, {3, {2}, 0, 0}, {3, {1, 2}, 1, 1}};
  for (const Case& c : cases) {
    Project p;
    ASSERT_EQ(p.ok, 1);
    p.setCounter(c.counter - 1);
    for (int k : c.backups) std::filesystem::copy_file(p.sfp, ZorFFRun::BackupName(p.sfp.c_str(), k).GetString());
    p.setCounter(c.counter);
    StubRun run;
    p.attach(run);
    EXPECT_EQ(run.RunProcess(4), c.result) << c.counter;
    EXPECT_EQ(run.makes, c.makes) << c.counter;
    if (c.result) {
      EXPECT_EQ(p.counter().iteration, c.counter - 1) << "the restored backup's counter";
      EXPECT_FALSE(p.backup(c.counter - 1));
      EXPECT_EQ(run.lastN, 0) << "no CLEAN step";
    }
  }
}

// A failing iteration of "Back one iter." is its result.
TEST(RunDriver, BackOneIterationGivesTheIterationsResult) {
  Project p;
  ASSERT_EQ(p.ok, 1);
  p.setCounter(2);
  for (int k : {1, 2}) std::filesystem::copy_file(p.sfp, ZorFFRun::BackupName(p.sfp.c_str(), k).GetString());
  p.setCounter(3);
  StubRun run;
  p.attach(run);
  run.breakAt = 2;
  EXPECT_EQ(run.RunProcess(4), 0);
}

// "Break" at random points of a run: the run fails, no backup of the stopped iteration is written, and with
// No the counter stays where the last whole iteration left it.
TEST(RunDriver, StopAtRandomPoints) {
  std::mt19937 rng(57);
  for (int trial = 0; trial < 12; ++trial) {
    Project p;
    ASSERT_EQ(p.ok, 1);
    p.setCounter(1);
    StubRun run;
    p.attach(run);
    run.runUpTo = 4;
    run.breakAt = std::uniform_int_distribution<long>(1, 40)(rng);
    const int r = run.RunProcess(2);
    const int done = p.counter().iteration - 1;
    if (run.breakAt > run.hooks) {
      EXPECT_EQ(r, 1);
      continue;
    }
    EXPECT_EQ(r, 0) << run.breakAt;
    EXPECT_EQ(run.questions.size(), 1u) << run.breakAt;
    EXPECT_GE(done, 0);
    EXPECT_FALSE(p.backup(done + 1)) << run.breakAt;
    if (done > 0) { EXPECT_TRUE(p.backup(done)); }
  }
}

// A message raised per record is shown once in a run, the further ones counted in the status line.
TEST(RunDriver, MessagesOncePerRun) {
  struct Noisy : StubRun {
    std::vector<CString> lines;
    void SetLine(int line, const CString& text) override {
      if (line == kStatus) lines.push_back(text);
    }
    int FullSelfCalibrate() override {
      for (int k = 0; k < 3; ++k) RunNote("GetMeanG n = 0, ", "GetMeanG n = 0, 4 0 0");
      RunNote("Error find baseline tlsc1 ", "Error find baseline tlsc1 1 2 (3 records)");
      return StubRun::FullSelfCalibrate();
    }
  };
  Project p;
  ASSERT_EQ(p.ok, 1);
  p.setCounter(1);
  plat::UiScript ui;
  for (int run = 0; run < 2; ++run) {
    Noisy n;
    p.attach(n);
    n.runUpTo = 2;
    EXPECT_EQ(n.RunProcess(2), 1);
    EXPECT_EQ(ui.boxCount(), 2 * (run + 1)) << "once per kind and run";
    ASSERT_FALSE(n.lines.empty());
    EXPECT_EQ(n.lines.back().str(), "Error find baseline tlsc1 ... : 2 times\nGetMeanG n = 0, ... : 6 times");
    p.setCounter(1);
  }
  EXPECT_EQ(ZorFFRunNotes::Current(), nullptr);
  RunNote("k", "outside a run");
  RunNote("k", "outside a run");
  EXPECT_EQ(ui.boxCount(), 6) << "outside a run every message is shown";
}

}  // namespace

}  // namespace run_driver_test
