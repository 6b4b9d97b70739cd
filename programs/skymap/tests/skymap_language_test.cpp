// The language toggle: the windows' texts and units from the language table, and back.
#include <platgui/resources.h>

#include "skymap_test_util.h"

namespace skymap_language_test {

using namespace skymaptest;

namespace {

// Switches the language table on and off and checks the strings, units and child windows that
// follow from it. The loaded table is shared state outside the frame, so TearDown() frees it
// before the base class cleans up; otherwise a test that ends with it loaded would pass it on to
// the next.
class LanguageTest : public SkymapTest {
protected:
  void TearDown() override {
    FreeLanguageLibrary();
    SkymapTest::TearDown();
  }
};

TEST_F(LanguageTest, TheTableGivesTheTextsAndUnitsUntilTheNextToggle) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  EXPECT_EQ(LocalizeUnits("Jy/Beam").str(), "Jy/Beam");
  EXPECT_EQ(LoadResStr(ID_MAKE_MAP).str(), "Make a map of the current source\nMake map");

  ToggleLanguage(f);
  ASSERT_NE(GetLanguageLibrary(), nullptr);
  EXPECT_EQ(LocalizeUnits("Jy/Beam").str(), "\xD0\xAF\xD0\xBD/\xD0\x9B\xD1\x83\xD1\x87");
  // Units are replaced inside the text: the prefix "m" and the word "per" stay as they are.
  EXPECT_EQ(LocalizeUnits("mJy per Beam").str(), "m\xD0\xAF\xD0\xBD per \xD0\x9B\xD1\x83\xD1\x87");
  EXPECT_EQ(LoadResStr(ID_MAKE_MAP).str(),
            "\xD0\x9F\xD0\xBE\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xB8\xD1\x82\xD1\x8C \xD0\xBA\xD0\xB0\xD1\x80\xD1\x82"
            "\xD1\x83\n\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0");

  ToggleLanguage(f);
  EXPECT_EQ(GetLanguageLibrary(), nullptr);
  EXPECT_EQ(LocalizeUnits("Jy/Beam").str(), "Jy/Beam");
  EXPECT_EQ(LoadResStr(ID_MAKE_MAP).str(), "Make a map of the current source\nMake map");
}

TEST_F(LanguageTest, EveryToggleClosesTheChildWindows) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  // Two rounds cover both directions: the first toggle loads the table, the second drops it.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(f->OpenChildWindow(nullptr, "Map"));
    ASSERT_TRUE(f->OpenChildWindow(nullptr, "Beam"));
    Pump();
    EXPECT_EQ(f->GetChildList().count(), 2);
    EXPECT_TRUE(f->MapBar().GetToolBarCtrl().IsButtonEnabled(ID_PRINT_WINDOWS));
    EXPECT_TRUE(f->MapBar().GetToolBarCtrl().IsButtonEnabled(ID_INTERSECT));
    ToggleLanguage(f);
    // The windows may close after ToggleLanguage() has returned, so the count is awaited and then
    // checked on its own.
    PumpUntil([&] { return f->GetChildList().count() == 0; });
    EXPECT_EQ(f->GetChildList().count(), 0) << "round " << round;
    EXPECT_FALSE(f->MapBar().GetToolBarCtrl().IsButtonEnabled(ID_PRINT_WINDOWS));
    EXPECT_FALSE(f->MapBar().GetToolBarCtrl().IsButtonEnabled(ID_INTERSECT));
  }
}

TEST_F(LanguageTest, AMissingStringSaysWhichAndGivesNothing) {
  ExpectBox(IDOK, " LoadResStr(int idRes) 4242");
  EXPECT_EQ(LoadResStr(4242).str(), "");
  // Loading the table directly sends the same lookup down its other path, whose message carries
  // "HL".
  ASSERT_EQ(LoadLanguageLibrary(kLanguageModule), 1);
  ExpectBox(IDOK, " LoadResStr(int idRes) HL 4242");
  EXPECT_EQ(LoadResStr(4242).str(), "");
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].text.str(), " LoadResStr(int idRes) 4242");
  EXPECT_EQ(Boxes()[1].text.str(), " LoadResStr(int idRes) HL 4242");
}

TEST_F(LanguageTest, AMissingTableLeavesTheLanguageAsItWas) {
  // A failed load returns 0 and must leave no table behind.
  EXPECT_EQ(LoadLanguageLibrary("no-such-table.txt"), 0);
  EXPECT_EQ(GetLanguageLibrary(), nullptr);
  EXPECT_EQ(LoadLanguageLibrary("../bin/langpack.txt"), 0) << "only a file of the program folder";
}

}  // namespace

}  // namespace skymap_language_test
