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

// Dialog templates, accelerators and the rest join here as further tables.
struct Tables {
  std::span<const StringDef> strings;
  std::span<const MenuDef> menus;
  std::span<const ImageDef> cursors;
  std::span<const ImageDef> bitmaps;
  std::span<const ImageDef> icons;
};

// Registers a module's tables (they must outlive the registration); the handle stands for the module.
HINSTANCE RegisterModule(const char* name, ModuleKind kind, const Tables& tables);
void UnregisterModule(HINSTANCE module);
HINSTANCE FindModule(const char* name);
CString ModuleName(HINSTANCE module);

// Lookups: in the given module only, or along the chain when module is null.
const StringDef* FindString(UINT id, HINSTANCE module = nullptr);
const MenuDef* FindMenu(UINT id, HINSTANCE module = nullptr);
const ImageDef* FindCursor(UINT id, HINSTANCE module = nullptr);
const ImageDef* FindBitmap(UINT id, HINSTANCE module = nullptr);
const ImageDef* FindIcon(UINT id, HINSTANCE module = nullptr);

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
