// Private-profile files and the application's profile in an INI file or in the registry store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "platcore/CWinApp.h"
#include "platcore/paths.h"
#include "platcore/profile.h"
#include "platcore/registry.h"

namespace profile_test {

namespace {

// The tests write INI files and registry keys through the public calls, then compare the results
// with the raw file text or read them back. The fixture gives each test a fresh temporary
// directory and points the configuration and registry folders into it, so tests share no stored
// state. Text is read and written in binary mode, which keeps line ends visible to the
// comparisons. The same application profile calls are run first against an INI file and then,
// after SetRegistryKey, against the registry store.
std::string makeTempDir() {
  char tmpl[] = "/tmp/platcore-XXXXXX";
  return std::string(mkdtemp(tmpl)) + "/";
}

std::string slurp(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void spit(const std::string& p, const std::string& text) {
  std::ofstream f(p, std::ios::binary);
  f << text;
}

class ProfileTest : public ::testing::Test {
protected:
  // The two folders are process-wide settings, so they must be redirected before a test touches a
  // profile or a key.
  void SetUp() override {
    dir = makeTempDir();
    ini = dir + "test.ini";
    plat::SetConfigFolder((dir + "config").c_str());
    plat::SetRegistryFolder((dir + "reg").c_str());
  }
  // The folder settings are cleared before the directory goes, so that no later code is left
  // pointing into a deleted one.
  void TearDown() override {
    plat::SetConfigFolder(nullptr);
    plat::SetRegistryFolder(nullptr);
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(system(cmd.c_str()), 0);
  }
  // The default of "-" lets a test tell a missing key from one that is present but empty.
  std::string get(const char* s, const char* k, const char* def = "-") {
    char buf[256];
    GetPrivateProfileString(s, k, def, buf, sizeof buf, ini.c_str());
    return buf;
  }
  std::string dir, ini;
};

TEST_F(ProfileTest, LookupIsCaseInsensitiveAndWritesKeepTheFileAsItWas) {
  spit(ini, "; settings\r\n[Main]\r\nWidth = 640\r\nName=\"  padded  \"\r\n\r\n[Other]\r\nx=1\r\n");
  EXPECT_EQ(get("main", "WIDTH"), "640");
  EXPECT_EQ(get("MAIN", "name"), "  padded  ");  // surrounding quotes are removed, the inside kept
  // Trailing blanks are stripped from the default too, not just from values in the file.
  EXPECT_EQ(get("Main", "missing", "dflt  "), "dflt");
  EXPECT_EQ(get("Nowhere", "x"), "-");
  EXPECT_EQ(GetPrivateProfileInt("Main", "width", 5, ini.c_str()), 640u);
  EXPECT_EQ(GetPrivateProfileInt("Main", "none", 5, ini.c_str()), 5u);

  // The replaced line keeps the key spelling of the file, "Width", but loses the blanks around the
  // equals sign: "Width = 640" becomes "Width=800".
  ASSERT_TRUE(WritePrivateProfileString("MAIN", "width", "800", ini.c_str()));  // replaced in place
  // The new key goes after the last entry of the section and before the blank line that parts it
  // from the next one.
  ASSERT_TRUE(WritePrivateProfileString("main", "Height", "600", ini.c_str()));  // appended to its section
  ASSERT_TRUE(WritePrivateProfileString("New", "k", "v", ini.c_str()));          // a new section at the end
  // A null value removes the key but leaves its empty [Other] header in place, as the expected
  // text below shows.
  ASSERT_TRUE(WritePrivateProfileString("Other", "x", nullptr, ini.c_str()));    // a key removed
  EXPECT_EQ(slurp(ini),
            "; settings\r\n[Main]\r\nWidth=800\r\nName=\"  padded  \"\r\nHeight=600\r\n\r\n[Other]\r\n[New]\r\nk=v\r\n");
  ASSERT_TRUE(WritePrivateProfileString("other", nullptr, nullptr, ini.c_str()));  // a section removed
  EXPECT_EQ(get("Other", "x"), "-");
  EXPECT_EQ(get("New", "k"), "v");
}

TEST_F(ProfileTest, IntsListsAndTruncation) {
  spit(ini, "[N]\nneg=-12\nhex=0x1F\nword=abc\nempty=\nlead=42px\n");
  struct Case {
    const char* key;
    UINT want;
  };
  // Parsing stops at the first character that does not fit, so "42px" gives 42 and "abc" gives 0,
  // not the default. The default of 9 is used for the empty value. Hexadecimal 0x1F is 31, and a
  // negative number comes back as its unsigned bit pattern.
  for (Case c : {Case{"neg", (UINT)-12}, Case{"hex", 31}, Case{"word", 0}, Case{"empty", 9}, Case{"lead", 42}})
    EXPECT_EQ(GetPrivateProfileInt("N", c.key, 9, ini.c_str()), c.want) << c.key;
  char buf[64];
  // A null key lists the key names of the section, each ended by a zero: 4 + 4 + 5 + 6 + 5 = 24
  // bytes. The count leaves out the extra zero that closes the list. A null section lists the
  // sections in the same way.
  DWORD n = GetPrivateProfileString("N", nullptr, "", buf, sizeof buf, ini.c_str());
  EXPECT_EQ(std::string(buf, n), std::string("neg\0hex\0word\0empty\0lead\0", 24));
  n = GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, ini.c_str());
  EXPECT_EQ(std::string(buf, n), std::string("N\0", 2));
  char small[4];
  // Four bytes hold three characters and the terminator, so "42px" is cut to "42p" and the count
  // is 3.
  EXPECT_EQ(GetPrivateProfileString("N", "lead", "", small, sizeof small, ini.c_str()), 3u);
  EXPECT_STREQ(small, "42p");
  // A file written here keeps its own line ends.
  ASSERT_TRUE(WritePrivateProfileString("N", "added", "1", ini.c_str()));
  EXPECT_EQ(slurp(ini).find('\r'), std::string::npos);
}

TEST_F(ProfileTest, AProfileThatCannotGoBesideTheProgramGoesToTheConfigurationFolder) {
  // The folder does not exist, so the file cannot be created there. Just the last part of the
  // path, app.ini, is carried over to the configuration folder.
  const char* unwritable = "/nonexistent-folder-for-tests/app.ini";
  EXPECT_EQ(plat::ProfileWritePath(unwritable), CString((dir + "config/app.ini").c_str()));
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", unwritable));
  char buf[16];
  // Reading with the original path must find the redirected file, so callers need not know that it
  // moved.
  GetPrivateProfileString("S", "k", "", buf, sizeof buf, unwritable);
  EXPECT_STREQ(buf, "v");
  // A bare name is a file beside the program.
  EXPECT_EQ(plat::ProfileReadPath("x.ini").Left(plat::ProgramFolder().GetLength()), plat::ProgramFolder());
}

TEST_F(ProfileTest, ApplicationProfileInAnIniFileAndInTheRegistry) {
  CWinApp app("TestApp");
  // The profile name is a malloc'd string held by the application object, so it is released with
  // free and replaced by a _tcsdup copy.
  free((void*)app.m_pszProfileName);
  app.m_pszProfileName = _tcsdup(ini.c_str());
  ASSERT_TRUE(app.WriteProfileInt("Win", "x", -40));
  ASSERT_TRUE(app.WriteProfileString("Win", "title", "Map 1"));
  // The zero byte and the values above 0x7F would not survive being stored as a plain C string.
  BYTE blob[] = {0, 1, 0xAB, 0xFF};
  ASSERT_TRUE(app.WriteProfileBinary("Win", "state", blob, sizeof blob));
  EXPECT_EQ((int)app.GetProfileInt("win", "X", 0), -40);
  EXPECT_EQ(app.GetProfileString("WIN", "Title"), "Map 1");
  EXPECT_EQ(app.GetProfileString("Win", "none", "dflt"), "dflt");
  LPBYTE got = nullptr;
  UINT n = 0;
  ASSERT_TRUE(app.GetProfileBinary("Win", "state", &got, &n));
  // The comparison goes by length, since the blob begins with a zero byte and a string comparison
  // would stop there.
  EXPECT_EQ(std::string((char*)got, n), std::string((char*)blob, sizeof blob));
  // GetProfileBinary hands over an array that the caller must release with delete[].
  delete[] got;
  EXPECT_NE(slurp(ini).find("title=Map 1"), std::string::npos);

  // From here on the same profile calls go to the registry store, under Software, the company key
  // and the application name, and no longer to the INI file.
  app.SetRegistryKey("Test Company");
  ASSERT_TRUE(app.WriteProfileString("", "PATH", "/data/out"));  // directly in the application's key
  ASSERT_TRUE(app.WriteProfileInt("Settings", "Count", 12));
  EXPECT_EQ(app.GetProfileString("", "PATH"), "/data/out");
  EXPECT_EQ(app.GetProfileInt("settings", "count", 0), 12u);
  HKEY k;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Test Company\\TestApp\\Settings", 0, KEY_READ, &k), ERROR_SUCCESS);
  // The size is both input and output: it must hold the capacity of the buffer before the query.
  DWORD v = 0, type = 0, size = sizeof v;
  EXPECT_EQ(RegQueryValueEx(k, "Count", nullptr, &type, (LPBYTE)&v, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_DWORD);
  EXPECT_EQ(v, 12u);
  RegCloseKey(k);
  // A null entry removes the whole section, so the next read falls back to its default of 3.
  ASSERT_TRUE(app.WriteProfileString("Settings", nullptr, nullptr));
  EXPECT_EQ(app.GetProfileInt("Settings", "Count", 3), 3u);
}

TEST_F(ProfileTest, RegistryRoundTripSurvivesAReload) {
  HKEY k;
  DWORD disp = 0;
  // One call creates the missing keys along the path, and the disposition tells a new key from an
  // opened one.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, "ZID.Document\\shell\\open\\command", 0, nullptr, 0, KEY_WRITE, nullptr,
                           &k, &disp),
            ERROR_SUCCESS);
  EXPECT_EQ(disp, (DWORD)REG_CREATED_NEW_KEY);
  // As an array its sizeof counts the terminator, which is stored with the string and counted
  // again in the size read back.
  const char cmd[] = "/opt/suite/datadesk \"%1\"";
  ASSERT_EQ(RegSetValueEx(k, nullptr, 0, REG_SZ, (const BYTE*)cmd, sizeof cmd), ERROR_SUCCESS);
  // These bytes and the equals sign in the value name would break a line-based text file if they
  // were stored unescaped.
  BYTE bin[] = {1, 0, '=', '\n', ']', '\\'};
  ASSERT_EQ(RegSetValueEx(k, "Raw=Name", 0, REG_BINARY, bin, sizeof bin), ERROR_SUCCESS);
  RegCloseKey(k);
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, ".zid", REG_SZ, "ZID.Document", 0), ERROR_SUCCESS);

  // Another folder and back: the store is read again from its file.
  plat::SetRegistryFolder((dir + "elsewhere").c_str());
  // The key must be absent here; finding it would mean that values of the first folder were still
  // held in memory.
  EXPECT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, ".zid", &k), ERROR_FILE_NOT_FOUND);
  plat::SetRegistryFolder((dir + "reg").c_str());

  ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "zid.document\\SHELL\\open\\Command", 0, KEY_READ, &k), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  // A null data pointer asks for the size alone. An empty name and a null name both mean the
  // default value of the key.
  ASSERT_EQ(RegQueryValueEx(k, "", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, (DWORD)sizeof cmd);
  char small[4];
  DWORD smallSize = sizeof small;
  // A buffer that is too small fails, but the size is still set to what is needed, so a caller can
  // allocate and try again.
  EXPECT_EQ(RegQueryValueEx(k, nullptr, nullptr, &type, (LPBYTE)small, &smallSize), ERROR_MORE_DATA);
  EXPECT_EQ(smallSize, (DWORD)sizeof cmd);
  char buf[128];
  size = sizeof buf;
  ASSERT_EQ(RegQueryValueEx(k, nullptr, nullptr, &type, (LPBYTE)buf, &size), ERROR_SUCCESS);
  EXPECT_STREQ(buf, cmd);
  BYTE back[16];
  size = sizeof back;
  ASSERT_EQ(RegQueryValueEx(k, "raw=name", nullptr, &type, back, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_BINARY);
  EXPECT_EQ(std::string((char*)back, size), std::string((char*)bin, sizeof bin));
  EXPECT_EQ(RegQueryValueEx(k, "absent", nullptr, &type, back, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);

  LONG len = sizeof buf;
  ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, ".zid", buf, &len), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "ZID.Document");
  // This handle is kept open across the deletion below to show what becomes of it.
  ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "ZID.Document", &k), ERROR_SUCCESS);
  char name[32];
  EXPECT_EQ(RegEnumKey(k, 0, name, sizeof name), ERROR_SUCCESS);
  EXPECT_STREQ(name, "shell");
  EXPECT_EQ(RegEnumKey(k, 1, name, sizeof name), ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "ZID.Document"), ERROR_ACCESS_DENIED);  // it has subkeys
  EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, "ZID.Document"), ERROR_SUCCESS);
  // The handle itself is still valid after its key has gone, so it reports a deleted key and can
  // be closed once. A second close finds no such handle.
  EXPECT_EQ(RegQueryValueEx(k, nullptr, nullptr, &type, nullptr, &size), ERROR_KEY_DELETED);
  RegCloseKey(k);
  EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
}

}  // namespace

}  // namespace profile_test
