// The resource registry: C++ tables of each library and program (kept under <lib>/res/), registered when the
// module is loaded. A lookup without a module walks the chain: language modules (last loaded first), the
// program, then the libraries in load order.
//
// A module declares its tables in one source file of its res/ folder:
//
//   static const plat::res::StringDef kStrings[] = {{10104, "Copy to clipboard\nCopy"}};
//   static const plat::res::MenuItemDef kMenu10011[] = {
//       {MF_POPUP | MF_END, 0, "Copy to"},
//       {MF_STRING, 10104, "into Clipboard"},
//       {MF_STRING | MF_END, 10105, "into PNG..."},
//   };
//   static const plat::res::MenuDef kMenus[] = {{10011, kMenu10011}};
//   static const plat::res::ImageDef kCursor10000[] = ...;   (see ImageDef)
//   PLAT_RESOURCES(plotkit, plat::res::ModuleKind::Library,
//                  {.strings = kStrings, .menus = kMenus, .cursors = kCursors, .bitmaps = kBitmaps})
#pragma once
#include <span>

#include "platcore/CString.h"
#include "platgui/winapi.h"

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_TOOLBAR MAKEINTRESOURCE(241)

typedef struct HRSRC__ {
  int unused;
}* HRSRC;

namespace plat::res {

enum class ModuleKind { Library, Program, Language };

// One string of the string table; a command's prompt and tip are separated by "\n".
struct StringDef {
  UINT id;
  const char* text;
};

// A menu as a flat list, as a menu template lays it out: an item with MF_POPUP opens a level that holds the
// items after it up to and including the first one of that level marked MF_END; MF_END on the last item of
// the top level ends the menu. Separators are {MF_SEPARATOR, 0, nullptr}.
struct MenuItemDef {
  UINT flags;  // MF_POPUP, MF_END, MF_SEPARATOR, MF_GRAYED, MF_CHECKED
  UINT id;
  const char* text;
};
struct MenuDef {
  UINT id;
  std::span<const MenuItemDef> items;
};

// A small picture: either rows of characters with a legend (each legend entry is a character and a colour,
// "." is transparent unless the legend names it), or an encoded PNG or BMP file embedded as bytes.
struct PixelLegend {
  char ch;
  COLORREF color;
};
struct ImageDef {
  UINT id;
  std::span<const char* const> rows;  // ASCII art, all rows the same width
  std::span<const PixelLegend> legend;
  std::span<const unsigned char> encoded;  // used when rows is empty
  POINT hotSpot{0, 0};                     // cursors
  int standardShape = -1;                  // cursors: a standard shape (an IDC_* number) instead of a picture
};

// A dialog template: the dialog's caption, style and size, its font, and its controls in tab order. Places and
// sizes are in dialog units (x in quarters, y in eighths of the font's base units; the 8-point template fonts have
// fixed base units of 6 x 13 pixels, so 4 x 8 units are 6 x 13 pixels). A control's class is a registered window
// class name ("BUTTON", "EDIT", "STATIC", "COMBOBOX", "LISTBOX", "msctls_progress32", "msctls_updown32",
// "msctls_trackbar32", "SysTabControl32", "SysTreeView32", "SysListView32" or the suite's own); WS_CHILD and
// WS_VISIBLE are added to its style unless noVisible is set. As in a resource script, WS_BORDER on edits, list
// boxes and views becomes a sunken client edge.
//
//   static const plat::res::DialogItemDef kProgressItems[] = {
//       plat::res::PushButton("Cancel", IDCANCEL, 195, 31, 50, 14),
//       plat::res::Control("", 1000, "msctls_progress32", PBS_SMOOTH | WS_BORDER, 7, 17, 238, 12),
//       plat::res::LText("", 1001, 7, 5, 238, 12, SS_CENTERIMAGE),
//   };
//   static const plat::res::DialogDef kDialogs[] = {
//       {10000, "Progress", 0, 0, 252, 52, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, kProgressItems},
//   };
//   PLAT_RESOURCES(plotkit, plat::res::ModuleKind::Library, {..., .dialogs = kDialogs})
struct DialogItemDef {
  const char* className;
  const char* text;
  UINT id;
  short x, y, cx, cy;
  DWORD style;
  DWORD exStyle = 0;
  bool noVisible = false;  // created hidden (WS_VISIBLE is not added)
};
struct DialogDef {
  UINT id;
  const char* caption;
  short x, y, cx, cy;
  DWORD style;
  std::span<const DialogItemDef> items;
  const char* font = "MS Sans Serif";
  int pointSize = 8;
  DWORD exStyle = 0;
};

// The controls of a resource script with their usual styles; extra styles are added.
constexpr DialogItemDef Control(const char* text, UINT id, const char* cls, DWORD style, short x, short y, short cx,
                                short cy, DWORD exStyle = 0) {
  return DialogItemDef{cls, text, id, x, y, cx, cy, style, exStyle};
}
constexpr DialogItemDef PushButton(const char* text, UINT id, short x, short y, short cx, short cy, DWORD extra = 0) {
  return Control(text, id, "BUTTON", 0x0000u | 0x00010000u | extra, x, y, cx, cy);
}
constexpr DialogItemDef DefPushButton(const char* text, UINT id, short x, short y, short cx, short cy, DWORD extra = 0) {
  return Control(text, id, "BUTTON", 0x0001u | 0x00010000u | extra, x, y, cx, cy);
}
constexpr DialogItemDef CheckBox(const char* text, UINT id, short x, short y, short cx, short cy, DWORD extra = 0) {
  return Control(text, id, "BUTTON", 0x0003u | 0x00010000u | extra, x, y, cx, cy);  // automatic
}
constexpr DialogItemDef RadioButton(const char* text, UINT id, short x, short y, short cx, short cy, DWORD extra = 0) {
  return Control(text, id, "BUTTON", 0x0009u | extra, x, y, cx, cy);  // automatic
}
constexpr DialogItemDef GroupBox(const char* text, UINT id, short x, short y, short cx, short cy, DWORD extra = 0) {
  return Control(text, id, "BUTTON", 0x0007u | extra, x, y, cx, cy);
}
constexpr DialogItemDef LText(const char* text, UINT id, short x, short y, short cx, short cy, DWORD extra = 0) {
  return Control(text, id, "STATIC", 0x0000u | 0x00020000u | extra, x, y, cx, cy);
}
constexpr DialogItemDef CText(const char* text, UINT id, short x, short y, short cx, short cy, DWORD extra = 0) {
  return Control(text, id, "STATIC", 0x0001u | 0x00020000u | extra, x, y, cx, cy);
}
constexpr DialogItemDef RText(const char* text, UINT id, short x, short y, short cx, short cy, DWORD extra = 0) {
  return Control(text, id, "STATIC", 0x0002u | 0x00020000u | extra, x, y, cx, cy);
}
constexpr DialogItemDef EditText(UINT id, short x, short y, short cx, short cy, DWORD extra = 0x0080u /* ES_AUTOHSCROLL */) {
  return Control("", id, "EDIT", 0x00800000u | 0x00010000u | extra, x, y, cx, cy);
}
// extra names the kind (CBS_DROPDOWNLIST, CBS_DROPDOWN); cy includes the dropped list.
constexpr DialogItemDef ComboBox(UINT id, short x, short y, short cx, short cy, DWORD extra) {
  return Control("", id, "COMBOBOX", 0x00010000u | extra, x, y, cx, cy);
}
constexpr DialogItemDef ListBox(UINT id, short x, short y, short cx, short cy, DWORD extra = 0) {
  return Control("", id, "LISTBOX", 0x0001u /* LBS_NOTIFY */ | 0x00800000u | 0x00010000u | extra, x, y, cx, cy);
}

// A tool bar: the size of one picture of its image strip (the bitmap of the tool bar's id unless another is named)
// and its items in order, command ids with 0 for a separator; the pictures go to the buttons in order.
//
//   static const UINT kTracker[] = {32771, 32772, 0, 32775};
//   static const plat::res::ToolBarDef kToolBars[] = {{10010, 20, 20, kTracker}};
struct ToolBarDef {
  UINT id;
  short width, height;
  std::span<const UINT> items;
  UINT bitmap = 0;
};

// An accelerator table: each entry a key (a virtual key with FVIRTKEY, else a character), its modifiers (FSHIFT,
// FCONTROL, FALT) and the command it sends.
//
//   static const plat::res::AccelDef kAccel128[] = {{FVIRTKEY | FCONTROL, 'O', 32772}, {FVIRTKEY, VK_F9, 32789}};
//   static const plat::res::AccelTableDef kAccels[] = {{128, kAccel128}};
struct AccelDef {
  BYTE flags;
  WORD key;
  WORD cmd;
};
struct AccelTableDef {
  UINT id;
  std::span<const AccelDef> items;
};

struct Tables {
  std::span<const StringDef> strings{};
  std::span<const MenuDef> menus{};
  std::span<const ImageDef> cursors{};
  std::span<const ImageDef> bitmaps{};
  std::span<const ImageDef> icons{};
  std::span<const DialogDef> dialogs{};
  std::span<const ToolBarDef> toolbars{};
  std::span<const AccelTableDef> accelerators{};
};

// Registers a module's tables (they must outlive the registration); the handle stands for the module.
HINSTANCE RegisterModule(const char* name, ModuleKind kind, const Tables& tables);
void UnregisterModule(HINSTANCE module);
HINSTANCE FindModule(const char* name);
// A language module read as data from a string-table file: one string a line, its id, a tab and its text (UTF-8,
// "\n" a line break, "\t" a tab, "\\" a backslash); empty lines and lines starting with "#" are skipped. Null
// when the file cannot be read or holds a line out of form. UnloadStringModule unregisters it and frees its texts.
HINSTANCE LoadStringModule(const char* path, const char* name);
void UnloadStringModule(HINSTANCE module);
CString ModuleName(HINSTANCE module);

// Lookups: in the given module only, or along the chain when module is null.
const StringDef* FindString(UINT id, HINSTANCE module = nullptr);
const MenuDef* FindMenu(UINT id, HINSTANCE module = nullptr);
const ImageDef* FindCursor(UINT id, HINSTANCE module = nullptr);
const ImageDef* FindBitmap(UINT id, HINSTANCE module = nullptr);
const ImageDef* FindIcon(UINT id, HINSTANCE module = nullptr);
const DialogDef* FindDialog(UINT id, HINSTANCE module = nullptr);
const ToolBarDef* FindToolBar(UINT id, HINSTANCE module = nullptr);
const AccelTableDef* FindAccelerators(UINT id, HINSTANCE module = nullptr);

// The module that holds a resource of the type (RT_*), or null.
HINSTANCE FindResourceModule(LPCSTR type, UINT id);

// Registration at load time: one object per module.
class Registration {
public:
  Registration(const char* name, ModuleKind kind, const Tables& tables) : h_(RegisterModule(name, kind, tables)) {}
  ~Registration() { UnregisterModule(h_); }
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;
  HINSTANCE handle() const { return h_; }

private:
  HINSTANCE h_;
};

}  // namespace plat::res

#define PLAT_RESOURCES(name, kind, ...) \
  static const plat::res::Registration plat_resources_##name(#name, kind, plat::res::Tables __VA_ARGS__);

// The framework's forms of the lookups.
int LoadString(HINSTANCE module, UINT id, LPSTR buf, int size);  // length copied (cut to size - 1)
HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name);
HRSRC FindResource(HINSTANCE module, LPCSTR name, LPCSTR type);
// The registered module that holds the resource (along the chain), else the application's resource handle.
HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type);
