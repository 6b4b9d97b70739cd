// Object wrappers: attached and temporary maps from handles to wrapper objects.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "gdiimpl.h"
#include "platgui/CDC.h"

namespace {

// One mutex guards all four maps. The attached maps only point at wrappers owned elsewhere, while
// the temporary maps own theirs. Lookups try the attached map first.
struct Maps {
  std::mutex m;
  std::unordered_map<HGDIOBJ, CGdiObject*> attached;
  std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> temps;
  std::unordered_map<HDC, CDC*> attachedDC;
  std::unordered_map<HDC, std::unique_ptr<CDC>> tempDC;
};
Maps& maps() {
  // Allocated and never freed, so wrappers destroyed during static destruction can still reach the
  // maps.
  static Maps* m = new Maps;
  return *m;
}

// A handle died: drop its temporary wrapper and forget attached wrappers.
void onHandleDeleted(HGDIOBJ h) {
  // Declared outside the locked block, so the wrappers are destroyed after the mutex is released.
  std::unique_ptr<CGdiObject> obj;
  std::unique_ptr<CDC> dc;
  {
    Maps& mp = maps();
    std::lock_guard<std::mutex> lock(mp.m);
    auto t = mp.temps.find(h);
    if (t != mp.temps.end()) {
      obj = std::move(t->second);
      // The handle is already dead; with it cleared, the wrapper's destructor won't try to delete
      // it again.
      obj->m_hObject = nullptr;
      mp.temps.erase(t);
    }
    mp.attached.erase(h);
    // Contexts and drawing objects report through the same hook, so the handle is looked up in
    // both pairs of maps.
    auto td = mp.tempDC.find((HDC)h);
    if (td != mp.tempDC.end()) {
      dc = std::move(td->second);
      dc->m_hDC = dc->m_hAttribDC = nullptr;
      mp.tempDC.erase(td);
    }
    mp.attachedDC.erase((HDC)h);
  }
}

// Registers the hook during static initialisation, before main runs.
struct HookInstaller {
  HookInstaller() { plat::gdi::setDeleteHook(&onHandleDeleted); }
} installer;

// The class must match the handle type, because callers cast the wrapper that FromHandle gives
// them.
CGdiObject* makeWrapper(DWORD type) {
  switch (type) {
    case OBJ_PEN: return new CPen;
    case OBJ_BRUSH: return new CBrush;
    case OBJ_FONT: return new CFont;
    case OBJ_BITMAP: return new CBitmap;
    case OBJ_PAL: return new CPalette;
    case OBJ_REGION: return new CRgn;
    default: return new CGdiObject;
  }
}

}  // namespace

// ---------------------------------------------------------------- CGdiObject
CGdiObject::~CGdiObject() { DeleteObject(); }

// Returns the attached wrapper, else an existing temporary one, else makes a temporary one. Dead
// handles and device contexts give null. A temporary pointer is good only until DeleteTempMap runs
// or the handle is deleted, so it must not be stored.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) {
  if (!h) return nullptr;
  DWORD type = ::GetObjectType(h);
  if (!type || type == OBJ_DC || type == OBJ_MEMDC) return nullptr;
  Maps& mp = maps();
  std::lock_guard<std::mutex> lock(mp.m);
  auto a = mp.attached.find(h);
  if (a != mp.attached.end()) return a->second;
  auto t = mp.temps.find(h);
  if (t != mp.temps.end()) return t->second.get();
  CGdiObject* w = makeWrapper(type);
  w->m_hObject = h;
  mp.temps.emplace(h, std::unique_ptr<CGdiObject>(w));
  return w;
}

void CGdiObject::DeleteTempMap() {
  std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> dead;
  {
    Maps& mp = maps();
    std::lock_guard<std::mutex> lock(mp.m);
    // Swapping empties the map quickly under the lock; the wrappers are destroyed after it is
    // released.
    dead.swap(mp.temps);
  }
  // Temporary wrappers don't own their handles. Without this their destructors would delete
  // objects still in use.
  for (auto& kv : dead) kv.second->m_hObject = nullptr;
}

// Fails on a null handle or when this wrapper already holds one, so an owned handle is never
// silently dropped.
BOOL CGdiObject::Attach(HGDIOBJ h) {
  if (!h || m_hObject) return FALSE;
  m_hObject = h;
  Maps& mp = maps();
  std::lock_guard<std::mutex> lock(mp.m);
  mp.attached[h] = this;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (!h) return nullptr;
  {
    Maps& mp = maps();
    std::lock_guard<std::mutex> lock(mp.m);
    auto a = mp.attached.find(h);
    // A later Attach of the same handle may have put another wrapper in the map; that entry must
    // stay.
    if (a != mp.attached.end() && a->second == this) mp.attached.erase(a);
  }
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Detach comes first, so the map entry and m_hObject are gone before the handle dies, whatever
  // the deletion returns.
  return ::DeleteObject(Detach());
}

BOOL CGdiObject::Take(HGDIOBJ h) {
  // A failed creation arrives here as null and leaves the current object untouched.
  if (!h) return FALSE;
  DeleteObject();
  return Attach(h);
}

int CGdiObject::GetObject(int count, LPVOID out) const { return ::GetObject(m_hObject, count, out); }
UINT CGdiObject::GetObjectType() const { return (UINT)::GetObjectType(m_hObject); }
BOOL CGdiObject::CreateStockObject(int index) { return Take(::GetStockObject(index)); }
BOOL CGdiObject::UnrealizeObject() { return ::UnrealizeObject(m_hObject); }

// ---------------------------------------------------------------- CFont, CBitmap, CPalette
BOOL CFont::CreatePointFont(int pointSize, LPCSTR face, CDC* dc) {
  LOGFONT lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  // The size is in tenths of a point and travels in lfHeight; CreatePointFontIndirect converts it.
  lf.lfHeight = pointSize;
  // The structure starts zeroed and the copy stops one short of the array, so a long name is cut
  // but still terminated.
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lf, CDC* dc) {
  if (!lf) return FALSE;
  HDC h = dc ? (dc->m_hAttribDC ? dc->m_hAttribDC : dc->m_hDC) : nullptr;
  HDC own = nullptr;
  // Without a context to take the resolution from, a measuring context is made for this call and
  // deleted below.
  if (!h) h = own = plat::CreateMeasuringDC();
  LOGFONT f = *lf;
  int dpi = ::GetDeviceCaps(h, LOGPIXELSY);
  long long num = (long long)dpi * f.lfHeight;
  // An inch has 720 tenths of a point. A size of 100 at 96 dpi gives (9600 + 360) / 720 = 13
  // pixels; the sign test rounds negative sizes the same way.
  POINT pt{0, (LONG)((num >= 0 ? num + 360 : num - 360) / 720)};  // rounded tenths of a point to pixels
  // The origin is converted as well, so that subtracting it cancels any offset in the mapping and
  // leaves a pure height.
  POINT org{0, 0};
  ::DPtoLP(h, &pt, 1);
  ::DPtoLP(h, &org, 1);
  // A negative height asks for the character height, not the cell height.
  f.lfHeight = -std::abs(pt.y - org.y);
  if (own) ::DeleteDC(own);
  return CreateFontIndirect(&f);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int w, int h) {
  return Take(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, w, h));
}

CSize CBitmap::SetBitmapDimension(int w, int h) {
  auto b = plat::gdi::bitmap(m_hObject);
  if (!b) return CSize(0, 0);
  CSize old(b->dimension);
  // The dimension is only stored with the bitmap; its pixels are not resized.
  b->dimension = SIZE{w, h};
  return old;
}
CSize CBitmap::GetBitmapDimension() const {
  auto b = plat::gdi::bitmap(m_hObject);
  return b ? CSize(b->dimension) : CSize(0, 0);
}

BOOL CPalette::CreateHalftonePalette(CDC* dc) { return Take(::CreateHalftonePalette(dc ? dc->m_hDC : nullptr)); }

// ---------------------------------------------------------------- CDC maps
CDC::~CDC() {
  // Temporary wrappers had their handle cleared beforehand, so for them nothing is deleted here.
  HDC h = Detach();
  if (h) ::DeleteDC(h);
}

CDC* CDC::FromHandle(HDC dc) {
  if (!dc) return nullptr;
  DWORD type = ::GetObjectType(dc);
  if (type != OBJ_DC && type != OBJ_MEMDC) return nullptr;
  Maps& mp = maps();
  std::lock_guard<std::mutex> lock(mp.m);
  auto a = mp.attachedDC.find(dc);
  if (a != mp.attachedDC.end()) return a->second;
  auto t = mp.tempDC.find(dc);
  if (t != mp.tempDC.end()) return t->second.get();
  auto* w = new CDC;
  // A wrapper made from a handle uses the same context for output and for attribute queries.
  w->m_hDC = w->m_hAttribDC = dc;
  mp.tempDC.emplace(dc, std::unique_ptr<CDC>(w));
  return w;
}

void CDC::DeleteTempMap() {
  std::unordered_map<HDC, std::unique_ptr<CDC>> dead;
  {
    Maps& mp = maps();
    std::lock_guard<std::mutex> lock(mp.m);
    dead.swap(mp.tempDC);
  }
  // As with drawing objects, clearing the handles keeps the dying wrappers from deleting contexts
  // they don't own.
  for (auto& kv : dead) kv.second->m_hDC = kv.second->m_hAttribDC = nullptr;
}

BOOL CDC::Attach(HDC dc) {
  if (!dc || m_hDC) return FALSE;
  m_hDC = m_hAttribDC = dc;
  Maps& mp = maps();
  std::lock_guard<std::mutex> lock(mp.m);
  mp.attachedDC[dc] = this;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  if (h) {
    Maps& mp = maps();
    std::lock_guard<std::mutex> lock(mp.m);
    auto a = mp.attachedDC.find(h);
    // Only this wrapper's own entry is removed, as in CGdiObject::Detach.
    if (a != mp.attachedDC.end() && a->second == this) mp.attachedDC.erase(a);
  }
  m_hDC = m_hAttribDC = nullptr;
  return h;
}
