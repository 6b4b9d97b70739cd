// The importer program: its arguments, the import of a file named on the command line, and "-reg".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <plattest/GuiTest.h>

#include "CImporterApp.h"
#include "import/AFITSsheet.h"
#include "platcore/paths.h"
#include "platcore/registry.h"

namespace importer_test {

namespace {

std::string fixture(const char* name) { return std::string(SUITE_TESTDATA) + "/fits/" + name; }

class ImporterTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 30000;
  }
};

}  // namespace

TEST(ImporterArguments, RegistrationOnlyAsAnArgumentOfItsOwn) {
  struct {
    std::vector<CString> args;
    bool reg;
    const char* input;
  } cases[] = {{{"-reg"}, true, ""},
               {{"data-reg/x.uvf"}, false, "data-reg/x.uvf"},
               {{"/data/x.uvf"}, false, "/data/x.uvf"},
               {{"-x", "a b.uvf"}, false, "a b.uvf"},
               {{}, false, ""}};
  for (auto& c : cases) {
    EXPECT_EQ(CImporterApp::IsRegistration(c.args), c.reg);
    EXPECT_EQ(CImporterApp::InputOf(c.args).str(), c.input);
  }
}

TEST_F(ImporterTest, ImportsTheFileNamedAndConvertsOnConvert) {
  std::string in = TempPath("file.uvf").str();
  std::filesystem::copy_file(fixture("uvimport_two.fits"), in);
  OnNextDialog("FITS converter (" + CString(in) + ")", [&](HWND sheet) { Command(sheet, IDOK); });
  // "importer file.uvf": the arguments as the program's start hands them to the platform.
  const char* argv[] = {"importer", in.c_str()};
  plat::SetCommandLine(2, argv);
  CImporterApp::Run(plat::CommandArguments());
  EXPECT_TRUE(std::filesystem::exists(TempPath("file.zid").str()));
  EXPECT_TRUE(FileDialogs().empty()) << "a named file opens no dialog";
}

TEST_F(ImporterTest, WithoutAFileTheOpenDialogAsks) {
  CImporterApp::Run({});
  ASSERT_EQ(FileDialogs().size(), 1u);
  EXPECT_EQ(FileDialogs()[0].title.str(), "Open FITS file");
  EXPECT_NE(FileDialogs()[0].filter.Find("*.fts;*.fits;*.uvf;*.uvfits"), -1);
  EXPECT_TRUE(FileDialogs()[0].open);
}

// The program itself: "-reg" writes the desktop's MIME types and desktop entries and shows nothing.
TEST(ImporterProgram, RegistersTheFileTypes) {
  std::string dir = (std::filesystem::temp_directory_path() / "importer-reg-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(dir.data()));
  // The program gets the suite's leak suppressions itself (system libraries' leaks are not ours).
  std::string cmd = "env QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=" SUITE_SOURCE_DIR
                    "/cmake/lsan.supp HOME=" +
                    dir + " XDG_DATA_HOME=" + dir + "/share XDG_CONFIG_HOME=" + dir + "/config " + IMPORTER_PROGRAM +
                    " -reg";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::string apps = dir + "/share/applications/";
  EXPECT_TRUE(std::filesystem::exists(apps + "vlbisuite-fitsfile-fts-.desktop") ||
              std::filesystem::exists(apps + "mimeapps.list"));
  std::ifstream list(apps + "mimeapps.list");
  std::string text((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("vlbisuite"), std::string::npos) << text;
  std::filesystem::remove_all(dir);
}

}  // namespace importer_test
