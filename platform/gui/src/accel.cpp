// Accelerator tables behind handles.
#include "platgui/accel.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platgui/resources.h"

namespace {

// Keeps accelerator tables in a map from made-up handles to entry lists, with one mutex guarding
// the maps and the handle counter. LoadAccelerators builds a resource's table once and hands out
// the same handle again; CreateAcceleratorTable makes a private one. TranslateAccelerator compares
// a key message with a table's entries and sends the first match as WM_COMMAND.
struct Table {
  std::vector<ACCEL> entries;
  bool shared = false;  // a resource's table: it stays
};

std::mutex& mtx() {
  static auto* m = new std::mutex;
  return *m;
}
std::map<HACCEL, std::unique_ptr<Table>>& tables() {
  static auto* t = new std::map<HACCEL, std::unique_ptr<Table>>;
  return *t;
}
std::map<const plat::res::AccelTableDef*, HACCEL>& loaded() {
  static auto* t = new std::map<const plat::res::AccelTableDef*, HACCEL>;
  return *t;
}
uintptr_t g_next = 0x20000;

// The caller must hold mtx(). Handles step by 16 from 0x20000, so the first one is 0x20010 and
// none is null.
HACCEL add(std::vector<ACCEL> entries, bool shared) {
  auto t = std::make_unique<Table>();
  t->entries = std::move(entries);
  t->shared = shared;
  HACCEL h = (HACCEL)(g_next += 16);
  tables()[h] = std::move(t);
  return h;
}

bool down(int vk) { return ::GetKeyState(vk) < 0; }

}  // namespace

HACCEL LoadAccelerators(HINSTANCE module, LPCSTR name) {
  UINT id;
  if (IS_INTRESOURCE(name)) id = (UINT)(ULONG_PTR)name;
  else if (name && name[0] == '#') id = (UINT)atoi(name + 1);
  else return nullptr;
  const plat::res::AccelTableDef* def = plat::res::FindAccelerators(id, module);
  if (!def && module) def = plat::res::FindAccelerators(id);
  if (!def) return nullptr;
  std::lock_guard<std::mutex> g(mtx());
  HACCEL& h = loaded()[def];
  // operator[] leaves a null handle for a definition seen for the first time, which leads to the
  // table being built here.
  if (!h || !tables().count(h)) {
    std::vector<ACCEL> e;
    for (const plat::res::AccelDef& a : def->items) e.push_back(ACCEL{a.flags, a.key, a.cmd});
    h = add(std::move(e), true);
  }
  return h;
}

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
  if (!entries || count <= 0) return nullptr;
  std::lock_guard<std::mutex> g(mtx());
  return add(std::vector<ACCEL>(entries, entries + count), false);
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  std::lock_guard<std::mutex> g(mtx());
  auto it = tables().find(table);
  if (it == tables().end()) return FALSE;
  // A shared table survives, yet the call still reports TRUE; only an unknown handle gives FALSE.
  if (!it->second->shared) tables().erase(it);
  return TRUE;
}

int CopyAcceleratorTable(HACCEL table, ACCEL* out, int count) {
  std::lock_guard<std::mutex> g(mtx());
  auto it = tables().find(table);
  if (it == tables().end()) return 0;
  const std::vector<ACCEL>& e = it->second->entries;
  if (!out) return (int)e.size();
  int n = std::min(count, (int)e.size());
  for (int i = 0; i < n; ++i) out[i] = e[(size_t)i];
  return n;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg) {
  if (!hwnd || !msg) return 0;
  bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  bool chr = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (!key && !chr) return 0;
  // The entries are copied so that the lock is released before SendMessage: the command's handler
  // may itself load or destroy tables, and the mutex is not recursive.
  std::vector<ACCEL> entries;
  {
    std::lock_guard<std::mutex> g(mtx());
    auto it = tables().find(table);
    if (it == tables().end()) return 0;
    entries = it->second->entries;
  }
  bool shift = down(VK_SHIFT), ctrl = down(VK_CONTROL);
  // Bit 29 of lParam says that Alt was held when the key message was made.
  bool alt = down(VK_MENU) || ((msg->lParam >> 29) & 1);
  for (const ACCEL& a : entries) {
    bool match;
    if (a.fVirt & FVIRTKEY) {
      // The modifiers must match exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S.
      match = key && a.key == (WORD)msg->wParam && ((a.fVirt & FSHIFT) != 0) == shift &&
              ((a.fVirt & FCONTROL) != 0) == ctrl && ((a.fVirt & FALT) != 0) == alt;
    } else {
      match = chr && a.key == (WORD)msg->wParam && ((a.fVirt & FALT) != 0) == (msg->message == WM_SYSCHAR);
    }
    if (!match) continue;
    ::SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}
