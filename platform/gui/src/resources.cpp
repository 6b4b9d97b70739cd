// The resource registry: modules with their tables, the lookup chain, strings, bitmaps and pictures.
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <list>
#include <mutex>
#include <vector>

#include "platcore/CWinApp.h"
#include "platcore/uihooks.h"
#include "platgui/CBitmap.h"
#include "platgui/qtbridge.h"
#include "platgui/resources.h"
#include "wininternal.h"

namespace plat::res {

namespace {

// Keeps a registry of modules, each a set of resource tables, and answers lookups by number from
// it. A lookup names one module or walks a chain of them all, and the first entry with the id
// wins, so a language module can replace a text of the program or of a library. Modules are added
// by code at start-up or, for strings, read from a text file. The list and the texts read from
// files share one mutex, which is not recursive, so a function holding it must not call another
// that takes it. The Windows-style loaders at the end translate names and handles into these
// lookups.
struct Module {
  std::string name;
  ModuleKind kind;
  Tables tables;
  // Registration number, counting up from 1; the chain sorts by it, so it must stay unique and
  // increasing.
  uint64_t order;
};

// Created on first use and never destroyed, as is the list below, so static objects in other
// source files can register or look up during start-up and exit, whatever the order of their
// construction.
std::mutex& regMutex() {
  static auto* m = new std::mutex;
  return *m;
}
// A list, because a module's address serves as its handle: adding or removing other modules must
// not move it, as a vector would.
std::list<Module>& modules() {
  static auto* l = new std::list<Module>;
  return *l;
}
uint64_t g_order = 0;

// The chain: language modules (last loaded first), the program, the libraries in load order.
std::vector<const Module*> chain() {
  std::vector<const Module*> out;
  for (const Module& m : modules()) out.push_back(&m);
  // Ranks languages 0, the program 1 and the rest 2. If the program registers first, then a
  // library, then languages A and B, the orders are 1, 2, 3, 4 and the chain is B, A, program,
  // library.
  auto rank = [](ModuleKind k) { return k == ModuleKind::Language ? 0 : k == ModuleKind::Program ? 1 : 2; };
  std::stable_sort(out.begin(), out.end(), [&](const Module* a, const Module* b) {
    if (rank(a->kind) != rank(b->kind)) return rank(a->kind) < rank(b->kind);
    return a->kind == ModuleKind::Language ? a->order > b->order : a->order < b->order;
  });
  return out;
}

// Compares addresses without dereferencing the handle, so an unknown or already removed handle
// gives null. The caller must hold the mutex.
const Module* moduleOf(HINSTANCE h) {
  for (const Module& m : modules())
    if ((HINSTANCE)&m == h) return &m;
  return nullptr;
}

// Linear search; of two entries with the same id the first in the table is the one found.
template <class T>
const T* findIn(std::span<const T> table, UINT id) {
  for (const T& e : table)
    if (e.id == id) return &e;
  return nullptr;
}

// The search behind the Find functions; member selects which table of the module to look in. With
// a module given, only that module is searched, with no fall back to the chain. On a miss, where
// is left untouched, so the caller must set it to null beforehand.
template <class T>
const T* find(UINT id, HINSTANCE module, std::span<const T> Tables::*member, const Module** where = nullptr) {
  std::lock_guard<std::mutex> g(regMutex());
  if (module) {
    const Module* m = moduleOf(module);
    const T* e = m ? findIn(m->tables.*member, id) : nullptr;
    if (e && where) *where = m;
    return e;
  }
  for (const Module* m : chain())
    if (const T* e = findIn(m->tables.*member, id)) {
      if (where) *where = m;
      return e;
    }
  return nullptr;
}

}  // namespace

// Copies the Tables value, but its spans still point at the caller's arrays, which must outlive
// the registration. A null name is stored as an empty one.
HINSTANCE RegisterModule(const char* name, ModuleKind kind, const Tables& tables) {
  std::lock_guard<std::mutex> g(regMutex());
  modules().push_back(Module{name ? name : "", kind, tables, ++g_order});
  return (HINSTANCE)&modules().back();
}

void UnregisterModule(HINSTANCE module) {
  std::lock_guard<std::mutex> g(regMutex());
  modules().remove_if([&](const Module& m) { return (HINSTANCE)&m == module; });
}

namespace {
// The texts of the string modules read from files, by module.
struct StringFile {
  // Owns the characters that the entries in strings point to. List nodes stay put as more are
  // added, so each c_str() pointer stays valid; in a vector, growth would move short strings and
  // leave the pointers dangling.
  std::list<std::string> texts;
  std::vector<StringDef> strings;
};
std::list<std::pair<HINSTANCE, std::unique_ptr<StringFile>>>& stringFiles() {
  static auto* l = new std::list<std::pair<HINSTANCE, std::unique_ptr<StringFile>>>;
  return *l;
}

bool unescape(const std::string& in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out += in[i];
      continue;
    }
    if (++i >= in.size()) return false;
    switch (in[i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      default: return false;
    }
  }
  return true;
}
}  // namespace

// Reads lines of the form number, tab, text, skipping empty lines and those starting with #. One
// bad line rejects the whole file: nothing is registered and null is returned. A line of 100, a
// tab and Save\nAs gives string 100 with a line break in it.
HINSTANCE LoadStringModule(const char* path, const char* name) {
  FILE* f = path ? fopen(path, "rb") : nullptr;
  if (!f) return nullptr;
  auto file = std::make_unique<StringFile>();
  std::string line;
  bool ok = true;
  for (int c = 0; ok;) {
    line.clear();
    while ((c = fgetc(f)) != EOF && c != '\n') line += (char)c;
    // The file is opened in binary mode, so a CR before the line feed is still there and has to be
    // removed.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') {
      size_t tab = line.find('\t');
      const std::string number = tab == std::string::npos ? std::string() : line.substr(0, tab);
      char* end = nullptr;
      unsigned long id = number.empty() ? 0 : strtoul(number.c_str(), &end, 10);
      std::string text;
      // Refuses a missing tab, an empty number, characters after the digits and ids above 65535.
      // The text is unescaped last, once the tab is known to exist.
      if (tab == 0 || tab == std::string::npos || !end || *end || id > 0xFFFF || !unescape(line.substr(tab + 1), text))
        ok = false;
      else {
        file->texts.push_back(text);
        file->strings.push_back(StringDef{(UINT)id, file->texts.back().c_str()});
      }
    }
    // Tested only after the line has been handled, so a last line without a line feed still
    // counts.
    if (c == EOF) break;
  }
  fclose(f);
  if (!ok) return nullptr;
  Tables t{};
  // The span is taken once the vector is complete, since growth would move its storage. Moving the
  // unique_ptr later leaves the StringFile where it is, so the span stays good.
  t.strings = file->strings;
  HINSTANCE h = RegisterModule(name, ModuleKind::Language, t);
  // Locked only now because RegisterModule takes the same mutex itself.
  std::lock_guard<std::mutex> g(regMutex());
  stringFiles().emplace_back(h, std::move(file));
  return h;
}

void UnloadStringModule(HINSTANCE module) {
  if (!module) return;
  // The module leaves the registry before its texts are freed; the other way round, a lookup in
  // between could find an entry whose text is gone.
  UnregisterModule(module);
  std::lock_guard<std::mutex> g(regMutex());
  stringFiles().remove_if([&](const auto& e) { return e.first == module; });
}

// Gives the earliest registered module of that name; a null name matches nothing.
HINSTANCE FindModule(const char* name) {
  std::lock_guard<std::mutex> g(regMutex());
  for (const Module& m : modules())
    if (name && m.name == name) return (HINSTANCE)&m;
  return nullptr;
}

CString ModuleName(HINSTANCE module) {
  std::lock_guard<std::mutex> g(regMutex());
  const Module* m = moduleOf(module);
  return m ? CString(m->name) : CString();
}

const StringDef* FindString(UINT id, HINSTANCE module) { return find(id, module, &Tables::strings); }
const MenuDef* FindMenu(UINT id, HINSTANCE module) { return find(id, module, &Tables::menus); }
const ImageDef* FindCursor(UINT id, HINSTANCE module) { return find(id, module, &Tables::cursors); }
const ImageDef* FindBitmap(UINT id, HINSTANCE module) { return find(id, module, &Tables::bitmaps); }
const ImageDef* FindIcon(UINT id, HINSTANCE module) { return find(id, module, &Tables::icons); }
const DialogDef* FindDialog(UINT id, HINSTANCE module) { return find(id, module, &Tables::dialogs); }
const ToolBarDef* FindToolBar(UINT id, HINSTANCE module) { return find(id, module, &Tables::toolbars); }
const AccelTableDef* FindAccelerators(UINT id, HINSTANCE module) { return find(id, module, &Tables::accelerators); }

// Tells which module of the chain would supply the resource, using the same search as a lookup
// without a module. An unlisted type or an id found nowhere gives null.
HINSTANCE FindResourceModule(LPCSTR type, UINT id) {
  const Module* where = nullptr;
  switch ((UINT)(ULONG_PTR)type) {
    case 6: find(id, nullptr, &Tables::strings, &where); break;
    case 4: find(id, nullptr, &Tables::menus, &where); break;
    case 1:
    case 12: find(id, nullptr, &Tables::cursors, &where); break;
    case 2: find(id, nullptr, &Tables::bitmaps, &where); break;
    case 3:
    case 14: find(id, nullptr, &Tables::icons, &where); break;
    case 5: find(id, nullptr, &Tables::dialogs, &where); break;
    case 9: find(id, nullptr, &Tables::accelerators, &where); break;
    case 241: find(id, nullptr, &Tables::toolbars, &where); break;
  }
  return (HINSTANCE)where;
}

}  // namespace plat::res

namespace plat::win {

// Builds the picture from rows of characters when there are any, otherwise from encoded image
// data. Data that is absent or can't be decoded gives a null image, which callers must test for.
QImage imageFromDef(const plat::res::ImageDef& def) {
  if (def.rows.empty()) {
    if (def.encoded.empty()) return QImage();
    QImage img;
    img.loadFromData(def.encoded.data(), (int)def.encoded.size());
    return img.isNull() ? img : img.convertToFormat(QImage::Format_ARGB32);
  }
  int w = 0;
  // The longest row sets the width; shorter rows stay transparent on their right.
  for (const char* r : def.rows) w = std::max(w, (int)strlen(r));
  int h = (int)def.rows.size();
  QImage img(w, h, QImage::Format_ARGB32);
  // Zero is fully transparent, so characters that the legend doesn't list leave a transparent
  // pixel.
  img.fill(0);
  for (int y = 0; y < h; ++y) {
    const char* r = def.rows[(size_t)y];
    for (int x = 0; r[x]; ++x) {
      for (const plat::res::PixelLegend& l : def.legend)
        if (l.ch == r[x]) {
          // The legend keeps red in the low byte while QImage wants blue there, so the two are
          // swapped and alpha is set to opaque: 0xFF8000 becomes 0xFF0080FF.
          img.setPixel(x, y, 0xFF000000u | ((l.color & 0xFF) << 16) | (l.color & 0xFF00) | ((l.color >> 16) & 0xFF));
          break;
        }
    }
  }
  return img;
}

}  // namespace plat::win

namespace {

// Accepts a number packed into the pointer or a text such as "#105", which gives 105. Other names
// set ok to false, as the tables know only numbers.
UINT idOf(LPCSTR name, bool* ok) {
  *ok = true;
  if (IS_INTRESOURCE(name)) return (UINT)(ULONG_PTR)name;
  if (name && name[0] == '#') return (UINT)atoi(name + 1);
  *ok = false;
  return 0;
}

// Pixels a bitmap resource gives: transparent parts are laid over white.
HBITMAP bitmapFrom(const plat::res::ImageDef* def) {
  if (!def) return nullptr;
  QImage img = plat::win::imageFromDef(*def);
  return img.isNull() ? nullptr : plat::ImageToBitmap(img);
}

struct Installer {
  // Runs during static construction and routes the string loading hook to the chain. An unknown id
  // returns false and leaves out alone; an entry with null text succeeds with an empty string.
  Installer() {
    plat::SetStringLoader([](UINT id, CString& out) {
      const plat::res::StringDef* s = plat::res::FindString(id);
      if (!s) return false;
      out = s->text ? s->text : "";
      return true;
    });
  }
};
const Installer g_installer;

// The framework's own resources: its tracking cursors, and the dialogs and texts of printing.
const plat::res::ImageDef kFrameworkCursors[] = {
    {30983, {}, {}, {}, {0, 0}, 32642},  // north-west / south-east
    {30984, {}, {}, {}, {0, 0}, 32643},  // north-east / south-west
    {30985, {}, {}, {}, {0, 0}, 32645},  // north / south
    {30986, {}, {}, {}, {0, 0}, 32644},  // west / east
    {30987, {}, {}, {}, {0, 0}, 32646},  // four-way move
    {30988, {}, {}, {}, {0, 0}, 32646},  // four-way track
};
// Its strings: the idle prompt of the status bar and the key indicators.
const plat::res::StringDef kFrameworkStrings[] = {
    {0xE001, "Ready"}, {0xE700, "EXT"}, {0xE701, "CAP"}, {0xE702, "NUM"}, {0xE703, "SCRL"}, {0xE704, "OVR"},
    {0xE705, "REC"},
};
// The status bar's strings and the print texts in one table.
std::span<const plat::res::StringDef> frameworkStrings() {
  // Built once and kept for the life of the program, because the registered table is a span into
  // this vector.
  static const std::vector<plat::res::StringDef> all = [] {
    std::vector<plat::res::StringDef> v(std::begin(kFrameworkStrings), std::end(kFrameworkStrings));
    auto print = plat::win::printStrings();
    v.insert(v.end(), print.begin(), print.end());
    return v;
  }();
  return all;
}
// The print dialogs and the MDI client's.
std::span<const plat::res::DialogDef> frameworkDialogs() {
  static const std::vector<plat::res::DialogDef> all = [] {
    auto print = plat::win::printDialogs();
    std::vector<plat::res::DialogDef> v(print.begin(), print.end());
    auto mdi = plat::win::mdiDialogs();
    v.insert(v.end(), mdi.begin(), mdi.end());
    return v;
  }();
  return all;
}
// Defined after the arrays it refers to, since statics in one source file are constructed in
// order. Being a library, it ranks behind the program and the languages, so either can replace
// "Ready" by defining 0xE001.
const plat::res::Registration g_framework("platgui", plat::res::ModuleKind::Library,
                                          plat::res::Tables{.strings = frameworkStrings(),
                                                            .cursors = kFrameworkCursors,
                                                            .dialogs = frameworkDialogs()});

}  // namespace

// Copies at most size - 1 bytes, always terminates and returns the length without the terminator:
// "Ready" into a buffer of 4 gives "Rea" and 3. An unknown id leaves an empty string and returns
// 0.
int LoadString(HINSTANCE module, UINT id, LPSTR buf, int size) {
  if (!buf || size <= 0) return 0;
  buf[0] = 0;
  const plat::res::StringDef* s = plat::res::FindString(id, module);
  if (!s || !s->text) return 0;
  int n = std::min((int)strlen(s->text), size - 1);
  memcpy(buf, s->text, (size_t)n);
  buf[n] = 0;
  return n;
}

HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name) {
  bool ok;
  UINT id = idOf(name, &ok);
  return ok ? bitmapFrom(plat::res::FindBitmap(id, module)) : nullptr;
}

// The handle returned is the address of the table entry itself, so its real type depends on the
// type argument and it lives only as long as the module's table.
HRSRC FindResource(HINSTANCE module, LPCSTR name, LPCSTR type) {
  bool ok;
  UINT id = idOf(name, &ok);
  if (!ok) return nullptr;
  const void* e = nullptr;
  switch ((UINT)(ULONG_PTR)type) {
    case 6: e = plat::res::FindString(id, module); break;
    case 4: e = plat::res::FindMenu(id, module); break;
    case 1:
    case 12: e = plat::res::FindCursor(id, module); break;
    case 2: e = plat::res::FindBitmap(id, module); break;
    case 3:
    case 14: e = plat::res::FindIcon(id, module); break;
    case 5: e = plat::res::FindDialog(id, module); break;
    case 9: e = plat::res::FindAccelerators(id, module); break;
    case 241: e = plat::res::FindToolBar(id, module); break;
  }
  return (HRSRC)e;
}

HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type) {
  bool ok;
  UINT id = idOf(name, &ok);
  HINSTANCE h = ok ? plat::res::FindResourceModule(type, id) : nullptr;
  // Falls back to the current resource handle when the name isn't a number or no module has the
  // resource.
  return h ? h : AfxGetResourceHandle();
}

BOOL CBitmap::LoadBitmap(UINT id) { return Take(::LoadBitmap(nullptr, MAKEINTRESOURCE(id))); }
BOOL CBitmap::LoadBitmap(LPCSTR name) { return Take(::LoadBitmap(nullptr, name)); }
