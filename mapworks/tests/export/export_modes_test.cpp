// The modes of exported files: what the umask leaves of 0666 for a new file, the older file's for one
// that replaces it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>

#include "export/AUFWrite.h"
#include "export/AUVXtoIDI.h"
#include "export_test_util.h"
#include "zid/AUVXFile.h"
#include "zid_sim.h"

namespace export_export_modes_test {

// Each exporter runs through each case in a folder of its own, so no output is left over from the
// case before.
TEST(ExportModes, NewFilesFollowTheUmaskReplacedOnesKeepTheirMode) {
  struct {
    const char* name;
    std::function<int(AUVXFile&, const std::string&)> run;
  } exports[] = {{"UV-FITS",
                  [](AUVXFile& zid, const std::string& out) {
                    CString history[1] = {" MODE TEST"};
                    return AUFWriteUVFits(zid, out.c_str(), history, 1, 0, AFWorkLink());
                  }},
                 {"FITS-IDI", [](AUVXFile& zid, const std::string& out) { return WriteIDIFile(zid, out.c_str(), AFWorkLink()); }}};
  // Octal modes. A new file gets 0666 without the bits of the umask: 022 gives 0644 and 077 gives
  // 0600. In the last case the older file's 0664 must survive a umask that would leave only 0600.
  struct {
    mode_t umask, older, want;  // older 0: no file before
  } cases[] = {{022, 0, 0644}, {077, 0, 0600}, {077, 0664, 0664}};
  for (auto& e : exports)
    for (auto& c : cases) {
      SCOPED_TRACE(testing::Message() << e.name << std::oct << " umask " << c.umask << " older " << c.older);
      TempDir dir;
      zidsim::Observation s;
      s.runs = {{1, 1, 20}};
      ASSERT_TRUE(zidsim::writeZID(dir.path("in.zid"), s));
      std::string out = dir.path("out.fits");
      if (c.older) {
        writeAll(out, "older");
        // chmod sets the mode exactly, whatever umask the test was started with.
        ASSERT_EQ(::chmod(out.c_str(), c.older), 0);
      }
      AUVXFile in;
      ASSERT_TRUE(in.Open(dir.path("in.zid").c_str(), 0));
      // The umask belongs to the whole process, so it is changed for the export alone and restored
      // before an assertion can leave the test.
      const mode_t old = ::umask(c.umask);
      const int result = e.run(in, out);
      ::umask(old);
      ASSERT_EQ(result, 1);
      struct stat st;
      ASSERT_EQ(::stat(out.c_str(), &st), 0);
      // The mask strips the file type from st_mode and keeps the permission bits.
      EXPECT_EQ(st.st_mode & 07777, c.want);
    }
}

}  // namespace export_export_modes_test
