#include "platcore/blockmemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <map>
#include <mutex>

namespace plat {

namespace {

constexpr size_t kHuge = 2u << 20;
constexpr size_t kPage = 4096;

// Sizes of a mebibyte and more are whole huge pages, so that buffers of nearly the same size serve each
// other; smaller ones whole pages.
size_t rounded(size_t bytes) {
  size_t unit = bytes >= (1u << 20) ? kHuge : kPage;
  return (bytes + unit - 1) / unit * unit;
}

struct Kept {
  std::mutex lock;
  std::multimap<size_t, void*> free;  // by size
  std::map<void*, size_t> lent;       // the buffers out, with their sizes
  size_t bytes = 0;
};

Kept& kept() {
  // Never destroyed: buffers may be given back by objects that outlive the statics.
  static Kept* k = new Kept;
  return *k;
}

void* mapFresh(size_t size) {
  if (size % kHuge) {
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
  }
  // A huge page more, to start at a huge-page boundary; the spare ends are returned at once.
  size_t span = size + kHuge;
  void* p = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  uintptr_t start = (uintptr_t)p, aligned = (start + kHuge - 1) / kHuge * kHuge;
  if (aligned > start) ::munmap(p, aligned - start);
  size_t tail = start + span - (aligned + size);
  if (tail) ::munmap((void*)(aligned + size), tail);
#ifdef MADV_HUGEPAGE
  ::madvise((void*)aligned, size, MADV_HUGEPAGE);
#endif
  return (void*)aligned;
}

}  // namespace

void* takeBlockMemory(size_t bytes) {
  if (bytes == 0) bytes = 1;
  const size_t size = rounded(bytes);
  if (size < bytes) return nullptr;
  Kept& k = kept();
  {
    std::lock_guard<std::mutex> l(k.lock);
    // The smallest kept buffer that is large enough and not more than twice too large.
    auto it = k.free.lower_bound(size);
    if (it != k.free.end() && it->first <= 2 * size) {
      void* p = it->second;
      k.bytes -= it->first;
      k.lent.emplace(p, it->first);
      k.free.erase(it);
      return p;
    }
  }
  void* p = mapFresh(size);
  if (p) {
    std::lock_guard<std::mutex> l(k.lock);
    k.lent.emplace(p, size);
  }
  return p;
}

void giveBlockMemory(void* p) {
  if (!p) return;
  Kept& k = kept();
  size_t size = 0;
  {
    std::lock_guard<std::mutex> l(k.lock);
    auto it = k.lent.find(p);
    if (it == k.lent.end()) return;
    size = it->second;
    k.lent.erase(it);
    if (k.bytes + size <= kKeptBlockMemory) {
      k.free.emplace(size, p);
      k.bytes += size;
      return;
    }
  }
  ::munmap(p, size);
}

size_t keptBlockMemory() {
  Kept& k = kept();
  std::lock_guard<std::mutex> l(k.lock);
  return k.bytes;
}

}  // namespace plat
