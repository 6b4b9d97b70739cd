// Exports whose writes fail or which are stopped on the way: the result says so, no scratch file is left and an
// older output stays byte for byte.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "export/AUFWrite.h"
#include "export/AUVXtoIDI.h"
#include "export_test_util.h"
#include "zid/AUVXFile.h"
#include "zid_sim.h"

namespace export_export_failure_test {

namespace {

using Export = std::function<int(AUVXFile&, const std::string&, const AFWorkLink&)>;

int uvFits(AUVXFile& zid, const std::string& out, const AFWorkLink& link) {
  CString history[1] = {" FAILURE TEST"};
  return AUFWriteUVFits(zid, out.c_str(), history, 1, 0, link);
}

int idi(AUVXFile& zid, const std::string& out, const AFWorkLink& link) {
  return WriteIDIFile(zid, out.c_str(), link);
}

// 300 records of 2 IFs x 4 channels x RR, LL: outputs of several blocks.
std::string sampleZid(const TempDir& dir) {
  zidsim::Observation s;
  s.IFs = 2;
  s.channels = 4;
  s.stokes = {-1, -2};
  s.runs = {{1, 1, 300}};
  std::string path = dir.path("in.zid");
  EXPECT_TRUE(zidsim::writeZID(path, s));
  return path;
}

// The export run in a child whose files may not grow beyond limit bytes (a full disk): its result.
int exportWithLimit(const Export& run, const std::string& zid, const std::string& out, rlim_t limit) {
  pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit r{limit, limit};
    setrlimit(RLIMIT_FSIZE, &r);
    AUVXFile in;
    AFWorkLink link;
    link.ask = [](const CString&, UINT) { return 1; };
    int result = in.Open(zid.c_str(), 0) ? run(in, out, link) : 99;
    _exit(result + 10);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 100;
  return WEXITSTATUS(status) - 10;
}

std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

// A write that fails anywhere (header, tables, rows, the last block) fails the export: -1, not 1.
TEST(ExportFailure, FailedWritesFailTheExportAndKeepTheOlderFile) {
  struct {
    const char* name;
    Export run;
  } exports[] = {{"UV-FITS", uvFits}, {"FITS-IDI", idi}};
  for (auto& e : exports) {
    SCOPED_TRACE(e.name);
    TempDir dir;
    std::string zid = sampleZid(dir), out = dir.path("out.fits");
    {
      AUVXFile in;
      ASSERT_TRUE(in.Open(zid.c_str(), 0));
      ASSERT_EQ(e.run(in, out, AFWorkLink()), 1);
    }
    const rlim_t size = (rlim_t)std::filesystem::file_size(out);
    ASSERT_GT(size, 4u * 2880);
    std::ofstream(out, std::ios::trunc) << "older";
    for (rlim_t limit : {(rlim_t)100, (rlim_t)2 * 2880 + 7, size / 2, size - 1}) {
      SCOPED_TRACE(testing::Message() << "limit " << limit << " of " << size);
      EXPECT_EQ(exportWithLimit(e.run, zid, out, limit), -1);
      EXPECT_TRUE(slurp(out) == "older") << "the older file changed";
      EXPECT_EQ(filesIn(dir.dir()), (std::vector<std::string>{"in.zid", "out.fits"}));
    }
    // With room enough the same export completes.
    EXPECT_EQ(exportWithLimit(e.run, zid, out, size), 1);
    EXPECT_EQ((rlim_t)std::filesystem::file_size(out), size);
  }
}

// A stop raised while the export is under way: 0, nothing left, the older file kept.
TEST(ExportFailure, StopOnTheWayKeepsTheOlderFile) {
  struct {
    const char* name;
    Export run;
    const char* at;  // the step whose text raises the stop
  } cases[] = {{"UV-FITS", uvFits, "Converting..."}, {"FITS-IDI tables", idi, "Write FQ table..."},
               {"FITS-IDI rows", idi, "Write UVW-VIS..."}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string zid = sampleZid(dir), out = dir.path("out.fits");
    std::ofstream(out) << "older";
    AUVXFile in;
    ASSERT_TRUE(in.Open(zid.c_str(), 0));
    int32_t stop = 0;
    AFWorkLink link;
    link.stop = &stop;
    link.text = [&](const CString& s) {
      if (s == c.at) stop = 1;
    };
    std::vector<std::string> asked;
    link.ask = [&](const CString& s, UINT) {
      asked.push_back(s.str());
      return 1;
    };
    EXPECT_EQ(c.run(in, out, link), 0);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(slurp(out) == "older") << "the older file changed";
    EXPECT_EQ(filesIn(dir.dir()), (std::vector<std::string>{"in.zid", "out.fits"}));
  }
}

}  // namespace export_export_failure_test
