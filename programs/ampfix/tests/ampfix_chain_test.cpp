// The run chain with scripted executors: results handed on from the last good task, failures that leave the
// old output as it was, the output that is the input, the checks before a run, refused outputs, a final move
// that fails, and tasks that fail after writing any part of their output.
#include <random>

#include <platcore/files.h>

#include "RunChain.h"
#include "ampfix_test_util.h"

namespace ampfix_chain_test {

namespace {

using namespace ampfixtest;

class ChainTest : public AmpfixTest {
protected:
  // The dialog with kinds 1, 2, 7, 6 offered; executor k copies its input and appends k to OBSERVER, or fails.
  void Script(ScriptedDlg& dlg, std::map<int, bool> ok) {
    dlg.accept = {1, 2, 7, 6};
    for (auto [kind, good] : ok) {
      const std::string mark = std::to_string(kind);
      if (good)
        dlg.run[kind] = [mark](CString& in, CString& out) { return CopyMarked(in, out, mark.c_str()); };
      else
        dlg.run[kind] = [](CString&, CString& out) {
          writeAll(out.str(), "half a file");
          return 0;
        };
    }
  }
  void List(ScriptedDlg& dlg, std::initializer_list<int> kinds) {
    for (int k : kinds) AddTask(dlg, k);
  }
};

TEST_F(ChainTest, AFailedTaskIsSkippedAndTheNextReadsTheLastGoodResult) {
  const std::string in = WriteFixture();
  const std::string out = Work("x_cl.zid");
  ScriptedDlg dlg;
  Script(dlg, {{1, true}, {2, false}, {7, true}});
  Run(dlg, in, [&](HWND h) {
    List(dlg, {1, 2, 7});
    Command(h, IDC_RUN);
    EXPECT_EQ(Statuses(dlg), (std::vector<std::string>{" Success", " Error/Abort", " Success"}));
    ASSERT_EQ(dlg.calls.size(), 3u);
    EXPECT_EQ(dlg.calls[0].in, in);
    EXPECT_EQ(dlg.calls[1].in, dlg.calls[0].out) << "task 2 reads task 1's result";
    EXPECT_EQ(dlg.calls[2].in, dlg.calls[0].out) << "task 3 reads task 1's result, task 2 having failed";
    for (const auto& c : dlg.calls) {
      EXPECT_EQ(std::filesystem::path(c.out).parent_path(), std::filesystem::path(out).parent_path());
      EXPECT_TRUE(c.outExisted && c.outSize == 0) << "an empty scratch file of the chain: " << c.out;
      EXPECT_NE(c.out, out);
    }
    EXPECT_EQ(dlg.checked, (std::vector<int>{1, 2, 7})) << "every task is checked before anything runs";
    EXPECT_EQ(Observer(out), "17") << "the output holds task 3's result, made from task 1's";
    EXPECT_EQ(FolderOf(out), (std::set<std::string>{"x.zid", "x.zid.json", "x_cl.zid"})) << "no scratch file is left";
    EXPECT_GT(dlg.m_file.count(), 0) << "the input is open again";
    EXPECT_EQ(Observer(in), "") << "the input is not touched";

    // A second run runs only the tasks added since, from the input again.
    dlg.calls.clear();
    AddTask(dlg, 6);
    dlg.run[6] = [](CString& i, CString& o) { return CopyMarked(i, o, "6"); };
    Command(h, IDC_RUN);
    ASSERT_EQ(dlg.calls.size(), 1u);
    EXPECT_EQ(dlg.calls[0].kind, 6);
    EXPECT_EQ(dlg.calls[0].in, in);
    EXPECT_EQ(Observer(out), "6");
    EXPECT_EQ(Statuses(dlg).back(), " Success");
  });
}

TEST_F(ChainTest, WhenEveryTaskFailsTheOldOutputIsUntouched) {
  const std::string in = WriteFixture();
  const std::string out = Work("old.zid");
  writeAll(out, "an earlier result");
  ScriptedDlg dlg;
  Script(dlg, {{1, false}, {2, false}});
  Run(dlg, in, [&](HWND h) {
    SetText(GetDlgItem(h, IDC_OUTPUT), out.c_str());
    List(dlg, {1, 2});
    Command(h, IDC_RUN);
    EXPECT_EQ(dlg.m_output.str(), out);
    EXPECT_EQ(Statuses(dlg), (std::vector<std::string>{" Error/Abort", " Error/Abort"}));
    EXPECT_EQ(dlg.calls.size(), 2u);
    EXPECT_EQ(dlg.calls[1].in, in);
    EXPECT_EQ(readAll(out), "an earlier result");
    EXPECT_EQ(FolderOf(out), (std::set<std::string>{"x.zid", "x.zid.json", "old.zid"}));
  });
}

TEST_F(ChainTest, AnOutputThatIsTheInputIsReplacedByTheLastResult) {
  const std::string in = WriteFixture();
  ScriptedDlg dlg;
  Script(dlg, {{1, true}, {2, true}});
  Run(dlg, in, [&](HWND h) {
    SetText(GetDlgItem(h, IDC_OUTPUT), in.c_str());
    List(dlg, {2, 1});
    Command(h, IDC_RUN);
    EXPECT_EQ(Statuses(dlg), (std::vector<std::string>{" Success", " Success"}));
    EXPECT_EQ(Observer(in), "21");
    EXPECT_EQ(FolderOf(in), (std::set<std::string>{"x.zid", "x.zid.json"}));
    EXPECT_GT(dlg.m_file.count(), 0) << "the replaced input is open again";
  });
}

TEST_F(ChainTest, NothingRunsWhenACheckFailsOrTheOutputCannotBeMade) {
  const std::string in = WriteFixture();
  ScriptedDlg dlg;
  Script(dlg, {{1, true}, {2, true}});
  Run(dlg, in, [&](HWND h) {
    List(dlg, {1, 2});
    dlg.check[2] = 0;
    Command(h, IDC_RUN);
    EXPECT_TRUE(dlg.calls.empty());
    EXPECT_EQ(Statuses(dlg), (std::vector<std::string>{" Waiting", " Waiting"}));
    EXPECT_FALSE(std::filesystem::exists(Work("x_cl.zid")));
    dlg.check.erase(2);

    for (const std::string& bad : {Work("no such folder/y.zid"), Work(""), std::string()}) {
      SetText(GetDlgItem(h, IDC_OUTPUT), bad.c_str());
      ExpectBox(IDOK, "Invalid output file: ");
      Command(h, IDC_RUN);
      EXPECT_EQ(Boxes().back().text.str(), "Invalid output file: " + bad);
    }
    EXPECT_TRUE(dlg.calls.empty());
    EXPECT_EQ(Statuses(dlg), (std::vector<std::string>{" Waiting", " Waiting"}));
    EXPECT_EQ(FolderOf(in), (std::set<std::string>{"x.zid", "x.zid.json"}));
    EXPECT_GT(dlg.m_file.count(), 0);
  });
}

TEST_F(ChainTest, AFinalMoveThatFailsNamesBothPathsAndKeepsTheResult) {
  const std::string in = WriteFixture();
  const std::string out = Work("x_cl.zid");
  ScriptedDlg dlg;
  dlg.accept = {1};
  // Something takes the output's name while the task runs: a folder with a file in it.
  dlg.run[1] = [&](CString& i, CString& o) {
    std::filesystem::create_directories(out + "/inside");
    return CopyMarked(i, o, "1");
  };
  Run(dlg, in, [&](HWND h) {
    AddTask(dlg, 1);
    ExpectBox(IDOK, "Can`t move the result ");
    Command(h, IDC_RUN);
    ASSERT_EQ(Boxes().size(), 1u);
    const std::string kept = dlg.calls.at(0).out, text = Boxes()[0].text.str();
    EXPECT_NE(text.find(kept), std::string::npos) << text;
    EXPECT_NE(text.find(out), std::string::npos) << text;
    EXPECT_EQ(Observer(kept), "1") << "the result is kept";
    EXPECT_EQ(FolderOf(out).size(), 4u) << "the input, its record, the folder and the kept result";
  });
}

// Tasks that stop after writing any part of their output, in any order with good ones: the scratch files never
// survive, the next good task reads the last good file, and the output is that task's or the old one.
TEST_F(ChainTest, TasksStoppedAtRandomPointsLeaveNothingBehind) {
  const std::string in = WriteFixture();
  const std::string out = Work("x_cl.zid");
  const std::string before = "the output before";
  std::mt19937 gen(2024);
  const size_t size = std::filesystem::file_size(in);
  for (int round = 0; round < 6; ++round) {
    writeAll(out, before);
    ScriptedDlg dlg;
    dlg.accept = {1, 2, 7, 6};
    std::string want;
    for (int kind : {1, 2, 7, 6}) {
      const bool good = gen() % 3 == 0;
      const size_t cut = gen() % size;
      if (good) {
        want += std::to_string(kind);
        dlg.run[kind] = [kind](CString& i, CString& o) { return CopyMarked(i, o, std::to_string(kind).c_str()); };
      } else {
        // A stop part way through a copy: the bytes written so far, then failure.
        dlg.run[kind] = [&, cut](CString& i, CString& o) {
          writeAll(o.str(), readAll(i.str()).substr(0, cut));
          return 0;
        };
      }
    }
    Run(dlg, in, [&](HWND h) {
      for (int k : {1, 2, 7, 6}) AddTask(dlg, k);
      Command(h, IDC_RUN);
    });
    EXPECT_EQ(FolderOf(out), (std::set<std::string>{"x.zid", "x.zid.json", "x_cl.zid"})) << "round " << round;
    if (want.empty())
      EXPECT_EQ(readAll(out), before) << "round " << round;
    else
      EXPECT_EQ(Observer(out), want) << "round " << round;
  }
}

TEST_F(ChainTest, AnEmptyListRunsNothingHeadless) {
  const std::string in = WriteFixture();
  ScriptedDlg dlg;  // no window: the output is m_output as it stands
  dlg.m_input = in.c_str();
  dlg.m_output = Work("y.zid").c_str();
  dlg.m_kinds.Build();
  RunChain(dlg);
  EXPECT_TRUE(dlg.calls.empty());
  EXPECT_GT(dlg.m_file.count(), 0) << "the input is opened in every case";
  dlg.m_kinds.Kind(2).available = 1;
  dlg.AddTask(2);
  dlg.run[2] = [](CString& i, CString& o) { return CopyMarked(i, o, "2"); };
  RunChain(dlg);
  EXPECT_EQ(Observer(Work("y.zid")), "2");
  EXPECT_EQ(dlg.m_kinds.Kind(2).status, kTaskSuccess);
}

}  // namespace

}  // namespace ampfix_chain_test
