/*
 * Keeps a process-wide list of module names in registration order, guarded by one mutex that each
 * call holds while it reads or changes the list. Names are compared in full by linear search, and
 * the int calls return 1 for a change or a hit and 0 otherwise.
 */
#include "platcore/modules.h"

#include <algorithm>
#include <mutex>

namespace {
struct Chain {
  std::mutex m;
  std::vector<std::string> names;
};

// Constructed on first use, so libraries may register from their static initialisers.
Chain& chain() {
  static Chain c;
  return c;
}
}  // namespace

int plat::RegisterModule(const char* name) {
  if (!name || !*name) return 0;
  Chain& c = chain();
  std::lock_guard<std::mutex> g(c.m);
  // Registering a name twice keeps its first position, so a single unregister call removes it.
  if (std::find(c.names.begin(), c.names.end(), name) != c.names.end()) return 0;
  c.names.emplace_back(name);
  return 1;
}

int plat::UnregisterModule(const char* name) {
  if (!name) return 0;
  Chain& c = chain();
  std::lock_guard<std::mutex> g(c.m);
  auto it = std::find(c.names.begin(), c.names.end(), name);
  if (it == c.names.end()) return 0;
  c.names.erase(it);
  return 1;
}

int plat::IsModuleRegistered(const char* name) {
  if (!name) return 0;
  Chain& c = chain();
  std::lock_guard<std::mutex> g(c.m);
  return std::find(c.names.begin(), c.names.end(), name) != c.names.end() ? 1 : 0;
}

std::vector<std::string> plat::ModuleChain() {
  Chain& c = chain();
  std::lock_guard<std::mutex> g(c.m);
  return c.names;
}
