// The fills that cannot write their output: the user is told once, with the file and the system's reason; the old
// output keeps its bytes and no scratch file stays.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <interaction/dialogs/AComponents.h>
#include <platcore/files.h>

#include "fill/AMErrorsRun.h"
#include "fill/AMModelRun.h"
#include "fill/AMNoiseRun.h"
#include "model/AMSIMap.h"
#include "skysim_fill_util.h"

namespace fill_write_failures_test {

using namespace skysimtest;

namespace {

std::string Bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// A write budget for one run, lifted after it.
struct Budget {
  // The limit belongs to the whole process, so it must be lifted even when a run fails. The
  // destructor does that, since otherwise the next fill would inherit it.
  explicit Budget(int64_t bytes) { plat::setWriteBudget(bytes); }
  ~Budget() { plat::setWriteBudget(-1); }
};

// SetUp prepares one input and the settings for all three engines, Fill runs the engine named by
// kind, and messages keeps what the user would be told.
class WriteFailures : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    folder = TempPath("faults") + "/";
    std::filesystem::remove_all(folder.GetString());
    // The outputs get a folder apart from the input, so a listing of it shows any stray file at
    // once.
    std::filesystem::create_directories((folder + "out").GetString());
    in = MakeFilledZID(folder, {Effelsberg(), Westerbork(), Onsala()}, 2, 16, {{0, 600, 1, 0}}, 20);
    // A fatal failure in SetUp keeps the test body from running, so the test never works with an
    // empty input name.
    ASSERT_FALSE(in.IsEmpty());
    AUVXFile z;
    ASSERT_TRUE(z.Open(in, 0));
    // Update builds the rows from the file, so it must come before the rows are set below.
    errors.Update(z);
    sefd.Update(z);
    for (int r = 0; r < sefd.count(); ++r) sefd(r).sefd(0) = sefd(r).sefd(1) = 1000;
    errors(0).phase0 = 30;
    comps.Add(ACompItem());
  }
  // One fill from the input to out; its result.
  int Fill(const std::string& kind, const CString& out) {
    AMWorkLink link;
    link.message = [this](const CString& m) { messages.push_back(m); };
    if (kind == "model") {
      uvx.zidIn = in;
      uvx.zidOut = out;
      return AMModelRun(&comps, &uvx, AMModelRun::kComponents).Run(link);
    }
    if (kind == "errors") return AMErrorsRun(errors, AMErrInterval{0, 1e6, 0}).Run(in, out, link);
    return AMNoiseRun(sefd, 3).Run(in, out, link);
  }

  CString folder, in;
  AMTlscErrors errors;
  AMTlscSfd sefd;
  AComponents comps;
  AMUVXItem uvx;
  std::vector<CString> messages;
};

}  // namespace

TEST_F(WriteFailures, EachFillTellsTheFileAndTheReasonOnceAndKeepsTheOldOutput) {
  const std::string out = (folder + "out/old.zid").GetString();
  const std::string inBytes = Bytes(in.GetString());
  // The budgets are measured against the input size. Failure is expected even with size - 1 bytes,
  // so every fill must need at least as much room as its input takes.
  const int64_t size = (int64_t)inBytes.size();
  struct Fault {
    const char* name;
    int64_t budget;  // bytes the disk takes (-1: no limit)
    std::string target;
    const char* reason;
  } faults[] = {
      {"full at once", 0, out, "No space left on device"},
      {"full after the header", 300, out, "No space left on device"},
      {"full half way", size / 2, out, "No space left on device"},
      {"full at the last bytes", size - 1, out, "No space left on device"},
      {"no such folder", -1, (folder + "gone/new.zid").GetString(), "No such file or directory"},
      {"a folder in the way", -1, (folder + "out/taken.zid").GetString(), "Is a directory"},
  };
  // The folder stays in place through all the cases, which is why the listing below always has two
  // names.
  std::filesystem::create_directories((folder + "out/taken.zid").GetString());
  for (const char* kind : {"model", "errors", "noise"})
    for (const Fault& c : faults) {
      { std::ofstream(out, std::ios::binary) << "old output"; }
      messages.clear();
      int result;
      {
        // The limit covers the fill alone and is gone before the checks and the next round.
        Budget b(c.budget);
        result = Fill(kind, c.target.c_str());
      }
      EXPECT_EQ(result, 0) << kind << ", " << c.name;
      // Asserted rather than expected, because the next line reads messages[0].
      ASSERT_EQ(messages.size(), 1u) << kind << ", " << c.name;
      EXPECT_EQ(messages[0], CString("Can`t write file: ") + c.target.c_str() + " (" + c.reason + ")") << kind;
      EXPECT_EQ(Bytes(out), "old output") << kind << ", " << c.name;
      // A scratch file left behind would appear as a third name.
      EXPECT_EQ(FilesIn(folder + "out"), (std::vector<std::string>{"old.zid", "taken.zid"})) << kind << ", " << c.name;
      EXPECT_EQ(Bytes(in.GetString()), inBytes);
    }
  // A folder the user may not write in (root writes everywhere).
  if (::geteuid() != 0) {
    ::chmod((folder + "out").GetString(), 0555);
    messages.clear();
    // old.zid itself may still be written, but no new entry can be made in its folder, and that
    // alone must stop the fill.
    EXPECT_EQ(Fill("noise", out.c_str()), 0);
    ::chmod((folder + "out").GetString(), 0755);
    // The rights are given back before this assertion, because a failure here leaves the test at
    // once and the folder would stay closed to later clean-up.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], CString("Can`t write file: ") + out.c_str() + " (Permission denied)");
    EXPECT_EQ(Bytes(out), "old output");
  }
  // With room the same runs write their output and say nothing.
  for (const char* kind : {"model", "errors", "noise"}) {
    messages.clear();
    EXPECT_EQ(Fill(kind, out.c_str()), 1) << kind;
    EXPECT_TRUE(messages.empty()) << kind;
    // Only the record count is compared, since the values are meant to differ from the input.
    EXPECT_EQ(ReadRecords(out.c_str()).size(), ReadRecords(in).size());
  }
}

}  // namespace fill_write_failures_test
