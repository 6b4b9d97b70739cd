/*
 * Checks what registering a file type leaves behind: keys under the classes root of the registry,
 * and a MIME package, a desktop entry and mimeapps.list under XDG_DATA_HOME. The fixture points
 * both places into a temporary folder before each test and undoes this afterwards, so the user's
 * own associations stay out of it. Each test registers a type and then reads the keys and files
 * back as text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <platcore/paths.h>
#include <platcore/registry.h>
#include <platcore/threads.h>

#include "foundation/ShellFileTypes.h"
#include "test_util.h"

namespace foundation_shell_types_test {

namespace {

class ShellTypes : public ::testing::Test {
protected:
  void SetUp() override {
    plat::SetRegistryFolder(tmp.path("reg").c_str());
    const char* old = std::getenv("XDG_DATA_HOME");
    // An unset variable and an empty one are told apart here, so that TearDown can unset the first
    // and restore the second. The text is copied because setenv may invalidate the pointer from
    // getenv.
    hadData = old != nullptr;
    if (old) oldData = old;
    setenv("XDG_DATA_HOME", tmp.path("data").c_str(), 1);
  }
  void TearDown() override {
    plat::SetRegistryFolder(nullptr);
    if (hadData) setenv("XDG_DATA_HOME", oldData.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
  }
  // The default value of a key of the classes root; "<none>" when the key is missing.
  static std::string value(const char* key) {
    HKEY k;
    // Opening the key serves only to tell a missing key from a failed read; the query below goes
    // by path again, so the handle can be closed at once.
    if (RegOpenKey(HKEY_CLASSES_ROOT, key, &k) != ERROR_SUCCESS) return "<none>";
    RegCloseKey(k);
    char buf[600] = {0};
    LONG size = sizeof buf;
    if (RegQueryValue(HKEY_CLASSES_ROOT, key, buf, &size) != ERROR_SUCCESS) return "<error>";
    return buf;
  }
  std::string data(const std::string& rel) const { return readAll(tmp.path("data/" + rel)); }
  static size_t occurrences(const std::string& s, const std::string& what) {
    size_t n = 0;
    // The search resumes one character after each hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
  }

  TempDir tmp;
  bool hadData = false;
  std::string oldData;
  const std::string program = plat::ProgramPath().str();
};

TEST_F(ShellTypes, WritesKeysMimeTypeDesktopEntryAndAssociation) {
  ARegisterShellFileTypes(1, ".zid", "ZID.File", "", 3);
  EXPECT_EQ(value("ZID.File"), "ZID.File");
  // The empty file argument stands for the running program, whose path becomes the icon source,
  // followed by a comma and the index 3.
  EXPECT_EQ(value("ZID.File\\DefaultIcon"), program + ",3");
  EXPECT_EQ(value("ZID.File\\shell\\open\\command"), "\"" + program + "\" \"%1\"");
  EXPECT_EQ(value(".zid"), "ZID.File");

  std::string xml = data("mime/packages/vlbisuite-zid.file.xml");
  EXPECT_NE(xml.find("<mime-type type=\"application/x-vlbisuite-zid.file\">"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<comment>ZID.File</comment>"), std::string::npos);
  EXPECT_NE(xml.find("<glob pattern=\"*.zid\"/>"), std::string::npos);

  std::string entry = data("applications/vlbisuite-zid.file.desktop");
  // rfind with position 0 can match only at the start, so this asks that the entry begins with its
  // group header.
  EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
  EXPECT_NE(entry.find("Type=Application\n"), std::string::npos);
  EXPECT_NE(entry.find("MimeType=application/x-vlbisuite-zid.file;\n"), std::string::npos);
  // A path holding one of these characters may be written in escaped form, so the literal
  // comparison is made only without them.
  if (program.find_first_of("\"`$\\% ") == std::string::npos) {
    EXPECT_NE(entry.find("Exec=\"" + program + "\" %f\n"), std::string::npos) << entry;
  }

  std::string list = data("applications/mimeapps.list");
  EXPECT_NE(list.find("[Default Applications]\napplication/x-vlbisuite-zid.file=vlbisuite-zid.file.desktop\n"),
            std::string::npos)
      << list;
  EXPECT_NE(list.find("[Added Associations]\napplication/x-vlbisuite-zid.file=vlbisuite-zid.file.desktop;\n"),
            std::string::npos);

  // With the MIME tool present the user's MIME cache knows the extension.
  if (std::system("command -v update-mime-database >/dev/null 2>&1") == 0) {
    // globs2 is generated by update-mime-database, not by the test or its fixture, hence the check
    // for the tool first.
    EXPECT_NE(data("mime/globs2").find("application/x-vlbisuite-zid.file:*.zid"), std::string::npos);
  }
  // No scratch file is left behind.
  for (auto& e : std::filesystem::recursive_directory_iterator(tmp.path("data")))
    EXPECT_EQ(e.path().string().find(".$$$"), std::string::npos) << e.path();
}

TEST_F(ShellTypes, SecondRegistrationRewritesTheSameValues) {
  ARegisterShellFileTypes(0, ".zid", "ZIDFile", "", 0);
  std::string list1 = data("applications/mimeapps.list");
  std::string entry1 = data("applications/vlbisuite-zidfile.desktop");
  ARegisterShellFileTypes(0, ".zid", "ZIDFile", "", 0);
  EXPECT_EQ(value(".zid"), "ZIDFile");
  EXPECT_EQ(data("applications/mimeapps.list"), list1);
  EXPECT_EQ(data("applications/vlbisuite-zidfile.desktop"), entry1);
  // One line in the default group and one in the added group make 2; the equality above shows that
  // registering again appends nothing.
  EXPECT_EQ(occurrences(list1, "application/x-vlbisuite-zidfile="), 2u);
}

TEST_F(ShellTypes, ExtensionOfAnotherTypeIsLeftAlone) {
  // The extension gets an owner before the registration runs; 12 is the length of "Other.Viewer"
  // without its terminator.
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, ".fits", REG_SZ, "Other.Viewer", 12), ERROR_SUCCESS);
  ARegisterShellFileTypes(0, ".fits", "FitsImage", "", 0);
  EXPECT_EQ(value(".fits"), "Other.Viewer");
  EXPECT_EQ(value("FitsImage"), "FitsImage");
  EXPECT_EQ(value("FitsImage\\shell\\open\\command"), "\"" + program + "\" \"%1\"");
  // the MIME type exists but claims no files
  std::string xml = data("mime/packages/vlbisuite-fitsimage.xml");
  EXPECT_NE(xml.find("application/x-vlbisuite-fitsimage"), std::string::npos);
  EXPECT_EQ(xml.find("<glob"), std::string::npos);
}

TEST_F(ShellTypes, IconKeyOnlyWithTheFlagAndFromTheGivenFile) {
  ARegisterShellFileTypes(0, ".gnd", "GainFile", "", 2);
  // With the flag 0 the index 2 is ignored and no icon key appears; the second call, with the flag
  // 1, adds the key to the same type.
  EXPECT_EQ(value("GainFile\\DefaultIcon"), "<none>");
  ARegisterShellFileTypes(1, ".gnd", "GainFile", "/opt/suite/icons.so", 5);
  EXPECT_EQ(value("GainFile\\DefaultIcon"), "/opt/suite/icons.so,5");
  // an icon that is no picture is not offered to the desktop
  EXPECT_EQ(data("applications/vlbisuite-gainfile.desktop").find("Icon="), std::string::npos);
}

TEST_F(ShellTypes, DesktopFilesQuoteTheProgramAndKeepOtherAssociations) {
  std::filesystem::create_directories(tmp.path("data/applications"));
  writeAll(tmp.path("data/applications/mimeapps.list"),
           "[Default Applications]\ntext/plain=editor.desktop\n\n[Removed Associations]\nimage/png=viewer.desktop\n");
  ASSERT_EQ(ARegisterDesktopFileType(".exm", "Map <EXM>", "/opt/my suite/bin/map$view", "/opt/my suite/map.png",
                                     true),
            1);
  // The file name comes from the type name in lower case with the space, "<" and ">" each turned
  // into "-", so "Map <EXM>" gives "map--exm-".
  std::string entry = data("applications/vlbisuite-map--exm-.desktop");
  // The file holds two backslashes before the "$": quoting the argument needs one, and a backslash
  // in a desktop entry string is itself doubled. The space needs none inside the quotes.
  EXPECT_NE(entry.find("Exec=\"/opt/my suite/bin/map\\\\$view\" %f\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Icon=/opt/my suite/map.png\n"), std::string::npos);
  EXPECT_NE(data("mime/packages/vlbisuite-map--exm-.xml").find("<comment>Map &lt;EXM&gt;</comment>"),
            std::string::npos);
  std::string list = data("applications/mimeapps.list");
  // The new default joins the existing group below text/plain instead of opening a second group,
  // and the unrelated removed associations must survive the rewrite.
  EXPECT_NE(list.find("[Default Applications]\ntext/plain=editor.desktop\n"
                      "application/x-vlbisuite-map--exm-=vlbisuite-map--exm-.desktop\n"),
            std::string::npos)
      << list;
  EXPECT_NE(list.find("[Removed Associations]\nimage/png=viewer.desktop\n"), std::string::npos);
}

}  // namespace

}  // namespace foundation_shell_types_test
