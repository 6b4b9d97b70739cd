// Memory for the large buffers that files are read and written through. Pages touched for the first
// time cost a fault each, which on some machines costs more than copying the page: a buffer given back
// is kept for the next one asked for, and fresh ones are asked for in huge pages where the system has
// them.
#pragma once
#include <cstddef>

namespace plat {

// A buffer of at least bytes, aligned for any type; null when none can be had. Its contents are
// whatever was there.
void* takeBlockMemory(size_t bytes);
// Gives back a buffer of takeBlockMemory (null is ignored).
void giveBlockMemory(void* p);
// Bytes of given-back buffers kept at most; beyond them buffers are returned to the system.
constexpr size_t kKeptBlockMemory = 96u << 20;
// Bytes kept now, for tests.
size_t keptBlockMemory();

}  // namespace plat
