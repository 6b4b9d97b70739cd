// The resource registry: the lookup chain, strings, menus tracked as popups, bitmaps and cursors.
#include "window_test_util.h"

namespace resources_test {

namespace {

// Id 9001 is defined here and in the program's table with different words, while 9002 is here
// alone. A lookup of 9001 therefore shows which module won, and a lookup of 9002 shows that the
// search goes on to the library.
const plat::res::StringDef kLibStrings[] = {{9001, "library text"}, {9002, "only in the library"}};
// MF_END closes a level. The popup is the last top-level entry, and its one child, which follows
// directly, ends the level below it.
const plat::res::MenuItemDef kLibMenu[] = {{MF_POPUP | MF_END, 0, "Lib"}, {MF_STRING | MF_END, 1, "one"}};
const plat::res::MenuDef kLibMenus[] = {{9100, kLibMenu}};
// Being a namespace-scope object, the registration is made during static initialisation, before
// any test runs, and lasts until the program ends.
const plat::res::Registration kLibrary("testlib", plat::res::ModuleKind::Library,
                                       plat::res::Tables{.strings = kLibStrings, .menus = kLibMenus});

const plat::res::StringDef kProgStrings[] = {{9001, "program text"}, {9003, "Copy\nCopy to the clipboard"}};
// The tree is written flat: the items after an MF_POPUP entry are its children up to the one with
// MF_END, and then the parent level goes on. "Copy to" thus holds 10104, the separator, "More" and
// 10105, while 10106 belongs to "More". Moving an MF_END flag moves items to another level and
// breaks the counts below.
const plat::res::MenuItemDef kPaneMenu[] = {
    {MF_POPUP | MF_END, 0, "Copy to"},
    {MF_STRING, 10104, "into Clipboard"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_POPUP, 0, "More"},
    {MF_STRING | MF_CHECKED | MF_END, 10106, "nested"},
    {MF_STRING | MF_END, 10105, "into PNG..."},
};
const plat::res::MenuDef kProgMenus[] = {{10011, kPaneMenu}};
// Four rows of four characters, one per pixel. 'X' and 'o' take their colours from the legend; '.'
// is not in it and stays transparent.
const char* const kArrow[] = {"X...", "XX..", "XXX.", "XX.o"};
const plat::res::PixelLegend kLegend[] = {{'X', RGB(0, 0, 0)}, {'o', RGB(255, 0, 0)}};
const plat::res::ImageDef kBitmaps[] = {{9200, kArrow, kLegend, {}, {0, 0}, -1}};
const plat::res::ImageDef kCursors[] = {{10000, kArrow, kLegend, {}, {1, 2}, -1}, {10001, {}, {}, {}, {0, 0}, 32515}};
PLAT_RESOURCES(testprog, plat::res::ModuleKind::Program,
               {.strings = kProgStrings, .menus = kProgMenus, .cursors = kCursors, .bitmaps = kBitmaps})

TEST(Resources, TheProgramComesBeforeTheLibrariesAndLanguagesBeforeBoth) {
  CString s;
  ASSERT_TRUE(s.LoadString(9001));
  EXPECT_EQ(s, "program text");
  ASSERT_TRUE(s.LoadString(9002));
  EXPECT_EQ(s, "only in the library");
  EXPECT_FALSE(s.LoadString(9999));
  EXPECT_EQ(s, "only in the library");  // unchanged

  // Passing a module's own handle skips the chain: 9001 now gives the library's text although the
  // program defines the same id.
  HINSTANCE lib = plat::res::FindModule("testlib");
  ASSERT_NE(lib, nullptr);
  // Eight bytes leave room for seven characters and the terminating null, so "library text"
  // becomes "library" and the returned length is 7.
  char buf[8];
  EXPECT_EQ(LoadString(lib, 9001, buf, sizeof buf), 7);  // cut to the buffer
  EXPECT_STREQ(buf, "library");
  // The handle returned is that of the module that holds the resource: menu 9100 is found in the
  // library, menu 10011 in the program.
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(9100), RT_MENU), lib);
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(10011), RT_MENU), plat::res::FindModule("testprog"));

  const plat::res::StringDef kLang[] = {{9001, "Programmtext"}};
  {
    // A language module goes in front of the program while this object lives. Leaving the block
    // destroys it, and 9001 is read from the program again.
    plat::res::Registration language("de", plat::res::ModuleKind::Language, plat::res::Tables{.strings = kLang});
    ASSERT_TRUE(s.LoadString(9001));
    EXPECT_EQ(s, "Programmtext");
  }
  ASSERT_TRUE(s.LoadString(9001));
  EXPECT_EQ(s, "program text");
}

// Loads menu 10011 and walks it by position and by command, then changes it. Positions count the
// entries of one popup, whereas command ids are also searched for in the popups beneath it.
TEST(Resources, MenuFromATableKeepsItsTree) {
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(10011));
  ASSERT_EQ(menu.GetMenuItemCount(), 1u);
  CMenu* popup = menu.GetSubMenu(0);
  ASSERT_NE(popup, nullptr);
  // Four, not five: the nested item 10106 counts in "More", not here.
  ASSERT_EQ(popup->GetMenuItemCount(), 4u);
  EXPECT_EQ(popup->GetMenuItemID(0), 10104u);
  EXPECT_EQ(popup->GetMenuItemID(1), 0u);           // separator
  EXPECT_EQ(popup->GetMenuItemID(2), (UINT)-1);     // popup
  EXPECT_EQ(popup->GetMenuItemID(3), 10105u);
  // Item 10106 is one level further down, yet MF_BYCOMMAND finds it, and the check mark from the
  // table is still set.
  EXPECT_EQ(popup->GetMenuState(10106, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  CString text;
  popup->GetMenuString(3, text, MF_BYPOSITION);
  EXPECT_EQ(text, "into PNG...");
  // The call goes to the outer menu, and the item changed is in its popup. The result is the state
  // before the change, hence unchecked; the next line sees the new state at position 0.
  EXPECT_EQ(menu.CheckMenuItem(10104, MF_CHECKED), (UINT)MF_UNCHECKED);
  EXPECT_EQ(popup->GetMenuState(0, MF_BYPOSITION) & MF_CHECKED, MF_CHECKED);
  // The return value is again the earlier state, and 0 is MF_ENABLED.
  EXPECT_EQ(popup->EnableMenuItem(10105, MF_GRAYED), 0u);
  EXPECT_TRUE(popup->GetMenuState(10105, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(popup->AppendMenu(MF_STRING, 10200, "added"));
  EXPECT_EQ(popup->GetMenuItemCount(), 5u);
  // Position 2 is "More". Deleting it takes its submenu along, so 10106 can no longer be found and
  // its state reads as -1.
  EXPECT_TRUE(popup->DeleteMenu(2, MF_BYPOSITION));
  EXPECT_EQ(popup->GetMenuState(10106, MF_BYCOMMAND), (UINT)-1);
  EXPECT_FALSE(CMenu().LoadMenu(4242));
}

class MenuPane : public RecordingPane {
public:
  // Raised by the command handler, so a test can tell whether the chosen command really arrived.
  int copies = 0;
  // Read at the time of the update pass; setting it between two calls of TrackPopupMenu is enough
  // to grey item 10105 in the second.
  bool disablePng = false;
  void OnCopy() { ++copies; }
  void OnUpdatePng(CCmdUI* ui) { ui->Enable(!disablePng); }
  DECLARE_MESSAGE_MAP()
};
// Naming RecordingPane as the base class lets messages without an entry here go on to its map.
BEGIN_MESSAGE_MAP(MenuPane, RecordingPane)
  ON_COMMAND(10104, OnCopy)
  ON_UPDATE_COMMAND_UI(10105, OnUpdatePng)
END_MESSAGE_MAP()

TEST_F(WindowTest, ContextMenuReturnsOrSendsTheChosenCommand) {
  // The handler set below takes the place of a popup on screen: it notes the call and returns the
  // id that the user is supposed to have chosen.
  MenuPane pane;
  ASSERT_TRUE(pane.CreatePane(WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100)));
  std::vector<plat::PopupMenuCall> shown;
  UINT answer = 10105;
  // Both locals are captured by reference. A later change of the answer therefore takes effect
  // without setting the handler again, and the handler must be removed before they go out of
  // scope.
  plat::SetPopupMenuHandler([&](const plat::PopupMenuCall& c) {
    shown.push_back(c);
    return answer;
  });
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(10011));
  CMenu* popup = menu.GetSubMenu(0);
  // With TPM_RETURNCMD the result is the chosen command id, not a success flag, which is why 10105
  // is compared as a BOOL.
  EXPECT_EQ(popup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, 40, 50, &pane), (BOOL)10105);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].point.x, 40);
  EXPECT_EQ(shown[0].owner, pane.m_hWnd);
  // The owner is told that the popup is about to open, which gives its update handlers their
  // chance.
  EXPECT_FALSE(pane.with(WM_INITMENUPOPUP).empty());

  // The update pass runs before the menu shows: a disabled item cannot be chosen.
  pane.disablePng = true;
  // The handler still answers 10105, but the update pass has greyed that item, so the call reports
  // 0 for no choice.
  EXPECT_EQ(popup->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &pane), 0);
  EXPECT_TRUE(popup->GetMenuState(10105, MF_BYCOMMAND) & MF_GRAYED);

  // Without TPM_RETURNCMD the command reaches the owner.
  answer = 10104;
  EXPECT_TRUE(popup->TrackPopupMenu(TPM_RIGHTBUTTON, 0, 0, &pane));
  // The command may still be waiting in the message queue when TrackPopupMenu returns, so messages
  // are pumped until the handler has counted it.
  ASSERT_TRUE(PumpFor([&] { return pane.copies == 1; }));
  // Takes away the lambda before the locals it refers to are destroyed.
  plat::SetPopupMenuHandler(nullptr);
}

TEST(Resources, BitmapsAndCursorsFromAsciiArt) {
  CBitmap bmp;
  ASSERT_TRUE(bmp.LoadBitmap(9200));
  BITMAP bm{};
  bmp.GetBitmap(&bm);
  EXPECT_EQ(bm.bmWidth, 4);
  EXPECT_EQ(bm.bmHeight, 4);
  QImage img = plat::BitmapToImage(bmp);
  // QImage gives 0xAARRGGBB and the mask drops the alpha byte. Red is therefore 0xFF0000 here,
  // while the COLORREF RGB(255, 0, 0) has its red in the lowest byte.
  EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFFu, 0x000000u);
  EXPECT_EQ(img.pixel(3, 3) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(img.pixel(3, 0) & 0xFFFFFFu, 0xFFFFFFu);  // transparent parts on white
  EXPECT_FALSE(CBitmap().LoadBitmap(4242));

  HCURSOR c = LoadCursor(nullptr, MAKEINTRESOURCE(10000));
  ASSERT_NE(c, nullptr);
  // Loading the same cursor twice gives the same handle, so handles can be compared.
  EXPECT_EQ(c, LoadCursor(nullptr, MAKEINTRESOURCE(10000)));
  EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(10001)), LoadCursor(nullptr, IDC_CROSS));
  // the framework's tracking cursors are resources of the layer itself
  HINSTANCE fw = AfxFindResourceHandle(MAKEINTRESOURCE(30987), RT_GROUP_CURSOR);
  ASSERT_EQ(fw, plat::res::FindModule("platgui"));
  // Like 10001 above, this resource resolves to a standard cursor and shares its handle.
  EXPECT_EQ(LoadCursor(fw, MAKEINTRESOURCE(30986)), LoadCursor(nullptr, IDC_SIZEWE));
}

TEST(FileFilters, SuiteFiltersSplitIntoDescriptionsAndPatterns) {
  // Descriptions and patterns alternate between the bars, and the double bar ends the list: four
  // fields make two filters.
  auto f = plat::ParseFileFilter("ZID files (*.ZID)|*.zid|All files (*.*)|*.*||");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].description, "ZID files (*.ZID)");
  ASSERT_EQ(f[0].patterns.size(), 1u);
  EXPECT_EQ(f[0].patterns[0], "*.zid");
  EXPECT_EQ(f[1].patterns[0], "*.*");
  // The closing bars may be left out, and a semicolon separates several patterns of one filter.
  auto g = plat::ParseFileFilter("Pictures|*.png;*.bmp");
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].patterns.size(), 2u);
  EXPECT_TRUE(plat::ParseFileFilter("").empty());
  EXPECT_TRUE(plat::ParseFileFilter(nullptr).empty());

  struct Case {
    const char* path;
    const char* ext;
    const char* want;
  };
  // A path without an extension gets the default one, and an existing extension is kept. The dot
  // in "/d.x/pic" belongs to the directory, so ".zid" is still added, with the "*." of the pattern
  // dropped. An empty default adds nothing.
  for (const Case& c : {Case{"/d/pic", "png", "/d/pic.png"}, Case{"/d/pic.bmp", "png", "/d/pic.bmp"},
                        Case{"/d.x/pic", "*.zid", "/d.x/pic.zid"}, Case{"/d/pic", "", "/d/pic"}})
    EXPECT_EQ(plat::WithDefaultExtension(c.path, c.ext), c.want) << c.path;
}

}  // namespace

namespace {

// Six pixels by two: cut at a width of 2 this gives a black, a transparent and a blue image.
const char* const kStrip[] = {"XX..oo", "XX..oo"};
const plat::res::PixelLegend kStripLegend[] = {{'X', RGB(0, 0, 0)}, {'o', RGB(0, 0, 255)}};
const plat::res::ImageDef kStripBitmaps[] = {{9300, kStrip, kStripLegend, {}, {0, 0}, -1}};
PLAT_RESOURCES(striptest, plat::res::ModuleKind::Library, {.bitmaps = kStripBitmaps})

TEST(ImageLists, ImagesAreCutFromABitmapResourceAndDrawnWithoutTheMaskColour) {
  CImageList list;
  // The transparent pixels load as white, and white is the mask colour, so the middle image has
  // nothing left to draw. The count is 6 / 2 = 3.
  ASSERT_TRUE(list.Create(9300, 2, 0, RGB(255, 255, 255)));
  EXPECT_EQ(list.GetImageCount(), 3);
  plat::Surface s(10, 4, RGB(255, 0, 0));
  CDC dc;
  ASSERT_TRUE(dc.Attach(s.CreateDC()));
  EXPECT_TRUE(list.Draw(&dc, 1, CPoint(0, 0), ILD_TRANSPARENT));  // white: nothing drawn
  EXPECT_EQ(s.GetPixel(0, 0), RGB(255, 0, 0));
  // Image 2 at (4, 1) covers x 4 to 5 and y 1 to 2. Pixel (5, 2) is its last one, and (3, 2) lies
  // just left of it and keeps the red background.
  EXPECT_TRUE(list.Draw(&dc, 2, CPoint(4, 1), ILD_TRANSPARENT));
  EXPECT_EQ(s.GetPixel(5, 2), RGB(0, 0, 255));
  EXPECT_EQ(s.GetPixel(3, 2), RGB(255, 0, 0));
  // Valid indices are 0 to 2; an index past the end fails instead of drawing.
  EXPECT_FALSE(list.Draw(&dc, 3, CPoint(0, 0), ILD_NORMAL));
  EXPECT_FALSE(CImageList().Create(4242, 2, 0, CLR_NONE));
}

}  // namespace

namespace {

// The blue diagonal leaves two transparent corners, so both the drawing and the gaps can be
// checked.
const char* const kIconArt[] = {"o.", ".o"};
const plat::res::PixelLegend kIconLegend[] = {{'o', RGB(0, 0, 255)}};
const plat::res::ImageDef kIconDefs[] = {{9400, kIconArt, kIconLegend, {}, {0, 0}, -1}};
PLAT_RESOURCES(icontest, plat::res::ModuleKind::Library, {.icons = kIconDefs})

TEST(Icons, DrawnAtTheirSizeOrScaledLeavingTheirTransparentPixels) {
  HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(9400));
  ASSERT_NE(icon, nullptr);
  plat::Surface s(8, 8, RGB(255, 0, 0));
  CDC dc;
  ASSERT_TRUE(dc.Attach(s.CreateDC()));
  EXPECT_TRUE(DrawIcon(dc, 0, 0, icon));
  EXPECT_EQ(s.GetPixel(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(s.GetPixel(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(s.GetPixel(2, 2), RGB(255, 0, 0));
  // Doubled from (4, 4), source pixel (0, 0) covers 4 to 5 in both directions and (1, 1) covers 6
  // to 7. Pixel (6, 5) comes from the transparent source pixel (1, 0) and stays red.
  EXPECT_TRUE(DrawIconEx(dc, 4, 4, icon, 4, 4, 0, nullptr, DI_NORMAL));  // each pixel twice as wide and high
  EXPECT_EQ(s.GetPixel(5, 5), RGB(0, 0, 255));
  EXPECT_EQ(s.GetPixel(6, 6), RGB(0, 0, 255));
  EXPECT_EQ(s.GetPixel(6, 5), RGB(255, 0, 0));
  EXPECT_FALSE(DrawIcon(dc, 0, 0, nullptr));
}

}  // namespace

}  // namespace resources_test
