// The largest single allocation made while a watch is alive, seen through the sanitizer's
// allocation hooks (AddressSanitizer builds only; Works() is false elsewhere).
#pragma once
#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// Hooks installed once feed a process-wide maximum, which counts only while the flag set by a
// watch's constructor and cleared by its destructor is on. That state is shared by all instances
// and threads, so keep one watch alive at a time.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                          void (*free_hook)(const volatile void*));
#endif

class AllocWatch {
public:
  AllocWatch() {
    // The static initialiser runs once per process, so later watches don't register the hooks
    // again.
    static const bool installed = install();
    (void)installed;
    // Cleared before counting starts; the other order could erase a size another thread had just
    // recorded.
    largest() = 0;
    active() = true;
  }
  ~AllocWatch() { active() = false; }
  AllocWatch(const AllocWatch&) = delete;
  AllocWatch& operator=(const AllocWatch&) = delete;

  size_t Largest() const { return largest(); }
  static bool Works() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
  }

private:
  static std::atomic<size_t>& largest() {
    static std::atomic<size_t> n{0};
    return n;
  }
  static std::atomic<bool>& active() {
    static std::atomic<bool> on{false};
    return on;
  }
  static void onMalloc(const volatile void*, size_t size) {
    if (!active()) return;
    size_t seen = largest();
    // A failed exchange reloads seen: with size 300 and seen 100, if another thread stores 500
    // first, the loop ends and 500 stays.
    while (size > seen && !largest().compare_exchange_weak(seen, size)) {
    }
  }
  static void onFree(const volatile void*) {}
  static bool install() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
#else
    return false;
#endif
  }
};
