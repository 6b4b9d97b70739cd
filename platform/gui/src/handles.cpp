// The handle table, stock objects, the process palette and the fixed system colours.
#include <cstring>

#include "gdiimpl.h"

namespace plat::gdi {

namespace {
// The generation distinguishes successive objects in one slot. It stays with the slot when the
// object leaves, and is never zero.
struct Slot {
  ObjPtr obj;
  uint32_t gen = 1;
};
// The mutex guards all fields. Cells are never removed, only emptied and listed in freeSlots, so a
// slot number stays valid for good.
struct Table {
  std::mutex m;
  std::vector<Slot> cells;
  std::vector<uint32_t> freeSlots;
  int live = 0;
};
Table& table() {
  static Table* t = new Table;  // never destroyed: handles may be released during static destruction
  return *t;
}
// Constant-initialised, so a hook stored by another file's static initialiser can't be overwritten
// by this one.
std::atomic<void (*)(HGDIOBJ)> deleteHook{nullptr};

// Splits a handle into its parts: two zero bits, thirty bits of slot number plus one, and the
// generation in the upper 32 bits. It needs 64-bit pointers and checks only the form; the caller
// must compare slot and generation with the table.
bool decode(HGDIOBJ h, uint32_t& slot, uint32_t& gen) {
  uintptr_t v = (uintptr_t)h;
  if (!v || (v & 3)) return false;
  uint32_t s = (uint32_t)((v >> 2) & 0x3FFFFFFFu);
  if (!s) return false;
  slot = s - 1;
  gen = (uint32_t)(v >> 32);
  return true;
}
}  // namespace

HGDIOBJ insert(ObjPtr obj) {
  if (!obj) return nullptr;
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.m);
  uint32_t s;
  // The slot freed last is reused first. Its generation was already advanced by remove, so the new
  // handle differs from the old one.
  if (!t.freeSlots.empty()) {
    s = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    s = (uint32_t)t.cells.size();
    t.cells.push_back(Slot{});
  }
  t.cells[s].obj = std::move(obj);
  ++t.live;
  // Slot 4 in generation 2 gives 0x200000014: 2 in the upper half and 5 shifted left by two, which
  // is 0x14. The plus one keeps the lower half from being zero.
  return (HGDIOBJ)(((uintptr_t)t.cells[s].gen << 32) | ((uintptr_t)(s + 1) << 2));
}

// A stale handle fails the generation check and gives null. Type 0 accepts any object; the typed
// helpers pass a real type, which is what makes their static cast valid. The returned reference
// keeps the object alive even if another thread removes the handle meanwhile.
ObjPtr lookup(HGDIOBJ h, int type) {
  uint32_t s, g;
  if (!decode(h, s, g)) return nullptr;
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.m);
  if (s >= t.cells.size() || t.cells[s].gen != g || !t.cells[s].obj) return nullptr;
  if (type && t.cells[s].obj->type != type) return nullptr;
  return t.cells[s].obj;
}

bool remove(HGDIOBJ h) {
  uint32_t s, g;
  if (!decode(h, s, g)) return false;
  ObjPtr dead;  // released outside the lock
  {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.m);
    if (s >= t.cells.size() || t.cells[s].gen != g || !t.cells[s].obj) return false;
    dead = std::move(t.cells[s].obj);
    t.cells[s].obj.reset();
    // Advancing the generation invalidates every copy of the old handle. On wrapping round, zero
    // is skipped and counting restarts at 1.
    if (++t.cells[s].gen == 0) t.cells[s].gen = 1;
    t.freeSlots.push_back(s);
    --t.live;
  }
  // Called without the table lock, because the hook takes the lock of the wrapper maps and may
  // destroy wrappers. By now the handle no longer resolves.
  if (auto hook = deleteHook.load()) hook(h);
  return true;
}

int liveCount() {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.m);
  return t.live;
}

void setDeleteHook(void (*hook)(HGDIOBJ)) { deleteHook.store(hook); }

void SurfaceImpl::notify(const QRect& r) {
  // An empty rectangle means no pixel changed, so the handler isn't called.
  if (r.isEmpty()) return;
  std::function<void(const RECT&)> fn;
  {
    std::lock_guard<std::mutex> lock(handlerMutex);
    // The handler is copied under the lock and called outside it, so it may replace onChange or
    // cause another notification without deadlock.
    fn = onChange;
  }
  if (fn) {
    // QRect edges are inclusive and RECT's right and bottom are exclusive: a left of 2 and width
    // of 3 has right() 4 and becomes 5.
    RECT rc{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    fn(rc);
  }
}

std::shared_ptr<BitmapObj> newBitmap(int w, int h, bool mono, QRgb fill) {
  // The product is taken in 64 bits; 65536 by 65536 would wrap to 0 in 32 and pass the limit of
  // 134,217,728 pixels. At four bytes each that limit is 512 MiB.
  if (w <= 0 || h <= 0 || (long long)w * h > (1LL << 27)) return nullptr;
  auto b = std::make_shared<BitmapObj>();
  b->surf = std::make_shared<SurfaceImpl>();
  b->surf->img = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  // Qt reports a failed allocation as a null image, which is passed on as a null bitmap.
  if (b->surf->img.isNull()) return nullptr;
  b->surf->img.fill(fill);
  b->surf->mono = mono;
  // Mono bitmaps are stored in 32 bits as well; only the flag and the reported depth differ.
  b->bpp = mono ? 1 : 32;
  return b;
}

// ---------------------------------------------------------------- stock objects
namespace {
// Palette-index colours refer to these entries by position, so their order matters.
const PALETTEENTRY kDefaultPalette[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};

// The position is the Win32 COLOR_ index, so entries can't be moved or dropped, not even the
// unused one. The count of 31 is repeated in Stock, in the loop that makes the brushes and in the
// range checks of the two accessors.
const COLORREF kSysColors[31] = {
    RGB(192, 192, 192),  // scroll bar
    RGB(0, 128, 128),    // desktop
    RGB(0, 0, 128),      // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(192, 192, 192),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(192, 192, 192),  // active border
    RGB(192, 192, 192),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(0, 0, 128),      // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(192, 192, 192),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(192, 192, 192),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(0, 0, 0),        // 3-D dark shadow
    RGB(223, 223, 223),  // 3-D light
    RGB(0, 0, 0),        // tooltip text
    RGB(255, 255, 225),  // tooltip background
    RGB(192, 192, 192),  // (unused)
    RGB(0, 0, 255),      // hot-tracked item
    RGB(16, 132, 208),   // active caption gradient
    RGB(181, 181, 181),  // inactive caption gradient
    RGB(0, 0, 128),      // menu highlight
    RGB(192, 192, 192),  // menu bar
};

// Entries that are not filled in stay null, such as index 9, which has no stock object.
struct Stock {
  HGDIOBJ objs[20] = {};
  HGDIOBJ sysBrushes[31] = {};
  HBITMAP defBitmap = nullptr;
  std::shared_ptr<PaletteObj> defPal;
};

HGDIOBJ addStock(ObjPtr o) {
  // Marked before insertion, so no thread can see the object without its stock flag.
  o->stock = true;
  return insert(std::move(o));
}
HGDIOBJ stockPen(COLORREF c, int kind) {
  auto p = std::make_shared<PenObj>();
  p->style = (DWORD)kind;
  p->color = c;
  return addStock(p);
}
HGDIOBJ stockBrush(COLORREF c, UINT style) {
  auto b = std::make_shared<BrushObj>();
  b->style = style;
  b->color = c;
  return addStock(b);
}
// A positive height is a cell height and a negative one a character height, as in LOGFONT.
HGDIOBJ stockFont(int height, int weight, const char* face, BYTE pitch) {
  auto f = std::make_shared<FontObj>();
  f->lf.lfHeight = height;
  f->lf.lfWeight = weight;
  f->lf.lfPitchAndFamily = pitch;
  std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
  return addStock(f);
}

// Everything is built once, on first use, and kept for the life of the process; the function-local
// static makes the first call thread-safe. The initialiser must not call stock or defaultBitmap,
// which would enter it again before it has finished.
Stock& stocks() {
  static Stock* s = [] {
    auto* st = new Stock;
    st->objs[WHITE_BRUSH] = stockBrush(RGB(255, 255, 255), BS_SOLID);
    st->objs[LTGRAY_BRUSH] = stockBrush(RGB(192, 192, 192), BS_SOLID);
    st->objs[GRAY_BRUSH] = stockBrush(RGB(128, 128, 128), BS_SOLID);
    st->objs[DKGRAY_BRUSH] = stockBrush(RGB(64, 64, 64), BS_SOLID);
    st->objs[BLACK_BRUSH] = stockBrush(RGB(0, 0, 0), BS_SOLID);
    st->objs[NULL_BRUSH] = stockBrush(0, BS_NULL);
    st->objs[WHITE_PEN] = stockPen(RGB(255, 255, 255), PS_SOLID);
    st->objs[BLACK_PEN] = stockPen(RGB(0, 0, 0), PS_SOLID);
    st->objs[NULL_PEN] = stockPen(0, PS_NULL);
    st->objs[OEM_FIXED_FONT] = stockFont(12, FW_NORMAL, "Terminal", FIXED_PITCH | FF_MODERN);
    st->objs[ANSI_FIXED_FONT] = stockFont(13, FW_NORMAL, "Courier", FIXED_PITCH | FF_MODERN);
    st->objs[ANSI_VAR_FONT] = stockFont(-11, FW_NORMAL, "MS Sans Serif", VARIABLE_PITCH | FF_SWISS);
    st->objs[SYSTEM_FONT] = stockFont(16, FW_BOLD, "System", VARIABLE_PITCH | FF_SWISS);
    st->objs[DEVICE_DEFAULT_FONT] = stockFont(16, FW_BOLD, "System", VARIABLE_PITCH | FF_SWISS);
    st->objs[SYSTEM_FIXED_FONT] = stockFont(16, FW_NORMAL, "Fixedsys", FIXED_PITCH | FF_MODERN);
    st->objs[DEFAULT_GUI_FONT] = stockFont(-11, FW_NORMAL, "MS Shell Dlg", VARIABLE_PITCH | FF_SWISS);
    st->objs[DC_BRUSH] = stockBrush(RGB(255, 255, 255), BS_SOLID);
    st->objs[DC_PEN] = stockPen(RGB(0, 0, 0), PS_SOLID);
    st->defPal = std::make_shared<PaletteObj>();
    st->defPal->entries.assign(kDefaultPalette, kDefaultPalette + 20);
    // The table and defPal share one object, so the default palette can be had without a handle
    // lookup.
    st->objs[DEFAULT_PALETTE] = addStock(st->defPal);
    for (int i = 0; i < 31; ++i) st->sysBrushes[i] = stockBrush(kSysColors[i], BS_SOLID);
    auto bmp = newBitmap(1, 1, true, 0xFF000000u);
    st->defBitmap = (HBITMAP)addStock(bmp);
    return st;
  }();
  return *s;
}

// The mutex guards the handle and the object, which are only changed together.
std::mutex processPaletteMutex;
HPALETTE processPaletteHandle = nullptr;
std::shared_ptr<PaletteObj> processPaletteObj;
}  // namespace

HGDIOBJ stock(int i) {
  // The bound matches the size of Stock::objs; indexes outside it give null.
  if (i < 0 || i >= 20) return nullptr;
  return stocks().objs[i];
}
HBITMAP defaultBitmap() { return stocks().defBitmap; }
std::shared_ptr<PaletteObj> defaultPalette() { return stocks().defPal; }
// The result may be null when no process palette is set. The returned reference stays usable after
// another palette is installed.
std::shared_ptr<PaletteObj> processPalette() {
  std::lock_guard<std::mutex> lock(processPaletteMutex);
  return processPaletteObj;
}

QRgb resolve(COLORREF c, const PaletteObj* pal) {
  // A high byte of 1 marks a palette index: 0x01000003 in the default palette is entry 3, which
  // gives 0xFF808000. An index past the end falls back to entry 0, and an empty palette gives
  // opaque black.
  if ((c >> 24) == 1 && pal) {
    unsigned idx = c & 0xFFFFu;
    std::lock_guard<std::mutex> lock(pal->m);
    if (pal->entries.empty()) return 0xFF000000u;
    const PALETTEENTRY& e = idx < pal->entries.size() ? pal->entries[idx] : pal->entries[0];
    return 0xFF000000u | ((QRgb)e.peRed << 16) | ((QRgb)e.peGreen << 8) | e.peBlue;
  }
  // Other forms, including palette-relative ones, lose their high byte and are used as plain RGB
  // without matching. The same happens when no palette is given.
  return toQRgb(c & 0xFFFFFFu);
}

// Compares squared RGB distances. On a tie the lowest index wins, and an exact match ends the
// search. An empty list also returns 0, so the caller must not index it unchecked. No lock is
// taken here.
int nearestIndex(const std::vector<PALETTEENTRY>& e, QRgb v) {
  int best = 0;
  long bestD = -1;
  int r = qRed(v), g = qGreen(v), b = qBlue(v);
  for (size_t i = 0; i < e.size(); ++i) {
    long dr = e[i].peRed - r, dg = e[i].peGreen - g, db = e[i].peBlue - b;
    long d = dr * dr + dg * dg + db * db;
    if (bestD < 0 || d < bestD) {
      bestD = d;
      best = (int)i;
      if (!d) break;
    }
  }
  return best;
}

}  // namespace plat::gdi

using namespace plat::gdi;

HGDIOBJ GetStockObject(int i) { return stock(i); }

DWORD GetSysColor(int index) {
  // The 0 for a bad index can't be told from a black entry.
  if (index < 0 || index >= 31) return 0;
  return kSysColors[index];
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= 31) return nullptr;
  // These brushes are shared by all callers and carry the stock flag.
  return (HBRUSH)stocks().sysBrushes[index];
}

namespace plat {
void SetProcessPalette(HPALETTE pal) {
  // Resolved before processPaletteMutex is taken, so that lock is never held while the table lock
  // is requested.
  auto obj = pal ? gdi::palette(pal) : nullptr;
  std::lock_guard<std::mutex> lock(processPaletteMutex);
  processPaletteHandle = obj ? pal : nullptr;
  // Null, or a handle that isn't a palette, clears both values. Otherwise the reference held here
  // keeps the palette alive even after its handle is removed.
  processPaletteObj = obj;
}
HPALETTE GetProcessPalette() {
  std::lock_guard<std::mutex> lock(processPaletteMutex);
  return processPaletteHandle;
}
// The count includes the stock objects once they have been created.
int GdiObjectCount() { return gdi::liveCount(); }
}  // namespace plat
