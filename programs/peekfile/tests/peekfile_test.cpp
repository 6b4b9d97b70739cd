// The peekfile program: its arguments, the viewer of a file named on the command line, and "-reg".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <plattest/GuiTest.h>

#include "CPeekfileApp.h"
#include "platcore/paths.h"
#include "zid_sim.h"

namespace peekfile_test {

namespace {

// A missing or unreadable file gives an empty string, so the checks below fail on their content
// instead of throwing.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PeekfileTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    // Set after the base SetUp, so that a value set there cannot replace it.
    ModalGuardMs = 30000;
  }
};

}  // namespace

// Each row gives the arguments, whether they ask for registration, and the input expected from
// them. "data-reg/x.zid" holds "-reg" inside a path, so a plain substring search would fail that
// row. An empty input stands for no file at all.
TEST(PeekfileArguments, RegistrationOnlyAsAnArgumentOfItsOwn) {
  struct {
    std::vector<CString> args;
    bool reg;
    const char* input;
  } cases[] = {{{"-reg"}, true, ""},
               {{"data-reg/x.zid"}, false, "data-reg/x.zid"},
               {{"/data/x.zid"}, false, "/data/x.zid"},
               {{"-x", "a b.zid"}, false, "a b.zid"},
               {{}, false, ""}};
  for (auto& c : cases) {
    EXPECT_EQ(CPeekfileApp::IsRegistration(c.args), c.reg);
    EXPECT_EQ(CPeekfileApp::InputOf(c.args).str(), c.input);
  }
}

// "peekfile x.zid": the viewer of that file opens without the file dialog, and is closed.
TEST_F(PeekfileTest, ShowsTheFileNamedAndCloses) {
  std::string path = TempPath("x.zid").str();
  zidsim::Observation obs;
  obs.runs = {{1, 1, 20}};
  // An ASSERT, because without the file on disk the rest of the test would say nothing about the
  // viewer.
  ASSERT_EQ(zidsim::writeZID(path, obs), 1);
  bool seen = false;
  // The handler is registered before Run, which does not return until the viewer is closed. It
  // captures by reference, so path and seen must outlive that call. The expected title holds the
  // full path, which ties the dialog to this very file.
  OnNextDialog(("PEEKFILE (" + path + ")").c_str(), [&](HWND sheet) {
    seen = true;
    Command(sheet, IDCANCEL);
  });
  // The program name comes first, as in a real argv. If it were still among the arguments given to
  // Run, InputOf would take "peekfile" as the first one that is not a switch, and the title would
  // not match.
  const char* argv[] = {"peekfile", path.c_str()};
  plat::SetCommandLine(2, argv);
  CPeekfileApp::Run(plat::CommandArguments());
  EXPECT_TRUE(seen);
  EXPECT_TRUE(FileDialogs().empty()) << "a named file opens no dialog";
}

TEST_F(PeekfileTest, WithoutAFileTheOpenDialogAsks) {
  CPeekfileApp::Run({});
  ASSERT_EQ(FileDialogs().size(), 1u);
  EXPECT_EQ(FileDialogs()[0].title.str(), "Open ZID file");
  // Find gives -1 when the text is absent, so any other position passes.
  EXPECT_NE(FileDialogs()[0].filter.Find("ZID files (*.ZID)|*.zid"), -1);
  EXPECT_TRUE(FileDialogs()[0].open);
}

// The program itself: "-reg" writes the ".zid" MIME type, the desktop entries of peekfile and exporter and the
// associations under the data folder it is given, and shows nothing.
TEST(PeekfileProgram, RegistersTheFileTypes) {
  std::string dir = (std::filesystem::temp_directory_path() / "peekfile-reg-XXXXXX").string();
  // mkdtemp replaces the X characters in the string itself, so dir then names the folder really
  // created.
  ASSERT_TRUE(mkdtemp(dir.data()));
  // HOME and both XDG folders point into the scratch folder, so the desktop settings of whoever
  // runs the test stay untouched. The offscreen platform lets the program start without a display.
  std::string cmd = "env QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=" SUITE_SOURCE_DIR
                    "/cmake/lsan.supp HOME=" +
                    dir + " XDG_DATA_HOME=" + dir + "/share XDG_CONFIG_HOME=" + dir + "/config " + PEEKFILE_PROGRAM +
                    " -reg";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::string share = dir + "/share/";
  std::string mime = slurp(share + "mime/packages/vlbisuite-qef-zid-file-zid-.xml");
  EXPECT_NE(mime.find("<glob pattern=\"*.zid\"/>"), std::string::npos) << mime;
  // The folder of the program with a closing slash: "/b/peekfile" gives "/b/". The entries must
  // name programs and icons by this absolute path.
  std::string program = std::filesystem::path(PEEKFILE_PROGRAM).parent_path().string() + "/";
  std::string peek = slurp(share + "applications/peekfile.desktop");
  EXPECT_NE(peek.find("Exec=\"" + program + "peekfile\" %f"), std::string::npos) << peek;
  EXPECT_NE(peek.find("MimeType=application/x-vlbisuite-qef-zid-file-zid-;"), std::string::npos) << peek;
  EXPECT_NE(peek.find("Icon=" + program + "peekfile.png"), std::string::npos) << peek;
  EXPECT_TRUE(std::filesystem::exists(program + "peekfile.png")) << "the icons lie beside the program";
  EXPECT_TRUE(std::filesystem::exists(program + "zidfile.png"));
  std::string exporter = slurp(share + "applications/exporter.desktop");
  EXPECT_NE(exporter.find("Exec=\"" + program + "exporter\" %f"), std::string::npos) << exporter;
  std::string list = slurp(share + "applications/mimeapps.list");
  // The line break belongs to the pattern: it proves that peekfile.desktop is the whole value,
  // which the longer list checked next would not match.
  EXPECT_NE(list.find("application/x-vlbisuite-qef-zid-file-zid-=peekfile.desktop\n"), std::string::npos) << list;
  EXPECT_NE(list.find("peekfile.desktop;exporter.desktop;"), std::string::npos) << list;
  EXPECT_NE(list.find("application/x-vlbisuite-fitsfile-zid-="), std::string::npos) << list;
  // The entries and the MIME type pass the desktop's own checks where they are installed.
  if (std::system("command -v desktop-file-validate >/dev/null") == 0) {
    // The validator's exit status is the result, and the file name is printed on failure.
    for (const char* entry : {"peekfile.desktop", "exporter.desktop"})
      EXPECT_EQ(std::system(("desktop-file-validate '" + share + "applications/" + entry + "'").c_str()), 0) << entry;
  }
  if (std::system("command -v xmllint >/dev/null") == 0) {
    EXPECT_EQ(std::system(("xmllint --noout '" + share + "mime/packages/vlbisuite-qef-zid-file-zid-.xml'").c_str()), 0);
  }
  // The registry store holds the open command of the type.
  std::string reg = slurp(dir + "/config/vlbisuite/registry.txt");
  EXPECT_NE(reg.find("Qef ZID file(zid)"), std::string::npos) << reg;
  EXPECT_NE(reg.find("zidfile.png,3"), std::string::npos) << reg;
  // The checks since the folder was made are EXPECTs, so this line is reached and the folder
  // removed even when some of them fail.
  std::filesystem::remove_all(dir);
}

}  // namespace peekfile_test
