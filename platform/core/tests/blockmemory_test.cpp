#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platcore/blockmemory.h"

namespace blockmemory_test {

// Buffers given back are kept up to a bound and lent again for requests up to twice smaller; beyond
// the bound they go back to the system.
TEST(BlockMemory, KeptUpToTheBoundAndLentAgain) {
  const size_t before = plat::keptBlockMemory();
  void* a = plat::takeBlockMemory(5 << 20);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ((uintptr_t)a % (2u << 20), 0u);  // huge-page aligned
  static_cast<char*>(a)[(5 << 20) - 1] = 1;
  plat::giveBlockMemory(a);
  EXPECT_EQ(plat::keptBlockMemory(), before + (6u << 20));
  void* b = plat::takeBlockMemory(4 << 20);  // the kept 6 MiB serve 4 MiB
  EXPECT_EQ(b, a);
  void* c = plat::takeBlockMemory(1 << 20);  // too small for anything kept: fresh
  EXPECT_NE(c, a);
  plat::giveBlockMemory(b);
  plat::giveBlockMemory(c);
  plat::giveBlockMemory(nullptr);
  void* d = plat::takeBlockMemory(10 << 10);  // small ones are whole pages
  ASSERT_NE(d, nullptr);
  static_cast<char*>(d)[(10 << 10) - 1] = 1;
  plat::giveBlockMemory(d);

  std::vector<void*> many;
  for (size_t k = 0; k * (8u << 20) <= plat::kKeptBlockMemory + (8u << 20); ++k) many.push_back(plat::takeBlockMemory(8 << 20));
  for (void* p : many) plat::giveBlockMemory(p);
  EXPECT_LE(plat::keptBlockMemory(), plat::kKeptBlockMemory);
  EXPECT_EQ(plat::takeBlockMemory((size_t)-1), nullptr);
}

}  // namespace blockmemory_test
