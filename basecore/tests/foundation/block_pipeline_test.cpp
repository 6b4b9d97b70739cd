#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "foundation/ABlockBuffer.h"
#include "foundation/ABlockPipeline.h"

namespace foundation_block_pipeline_test {

// Blocks are taken in their order whatever the threads and slots; a slot the caller holds is not made
// again until the next block is taken, and no two threads make one slot at once.
TEST(BlockPipeline, BlocksInOrderAndHeldSlotsUntouched) {
  struct Case {
    int64_t blocks;
    int slots, threads;
  };
  const Case cases[] = {{1, 1, 1}, {50, 1, 1}, {200, 3, 2}, {500, 6, 4}, {7, 16, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.blocks << " blocks, " << c.slots << " slots, " << c.threads << " threads");
    std::vector<std::atomic<int64_t>> content((size_t)c.slots);
    std::vector<std::atomic<int>> busy((size_t)c.slots);
    std::atomic<int> clashes{0};
    std::set<int> workers;
    std::mutex workersLock;
    ABlockPipeline p(c.blocks, c.slots, c.threads, [&](int64_t b, int slot, int worker) {
      if (busy[(size_t)slot]++ != 0) ++clashes;
      if (b % 7 == 3) std::this_thread::sleep_for(std::chrono::microseconds(200));
      content[(size_t)slot] = b;
      --busy[(size_t)slot];
      std::lock_guard<std::mutex> l(workersLock);
      workers.insert(worker);
    });
    for (int64_t b = 0; b < c.blocks; ++b) {
      int slot = p.Next();
      ASSERT_EQ(slot, (int)(b % c.slots));
      ASSERT_EQ(content[(size_t)slot].load(), b);
      if (b % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
      ASSERT_EQ(content[(size_t)slot].load(), b) << "made again while held";
      ASSERT_EQ(p.Taken(), b + 1);
    }
    EXPECT_EQ(p.Next(), -1);
    EXPECT_EQ(p.Next(), -1);
    EXPECT_EQ(clashes.load(), 0);
    for (int w : workers) {
      EXPECT_GE(w, 0);
      EXPECT_LT(w, c.threads);
    }
  }
}

// No blocks: nothing is made; a pipeline left early finishes its blocks under way and begins no more.
TEST(BlockPipeline, EmptyAndLeftEarly) {
  std::atomic<int> made{0};
  {
    ABlockPipeline none(0, 2, 3, [&](int64_t, int, int) { ++made; });
    EXPECT_EQ(none.Next(), -1);
  }
  EXPECT_EQ(made.load(), 0);
  {
    ABlockPipeline p(1000, 4, 2, [&](int64_t, int, int) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
      ++made;
    });
    EXPECT_EQ(p.Next(), 0);
    EXPECT_EQ(p.Next(), 1);
  }
  // The two taken and the slots' worth made ahead at most.
  EXPECT_LE(made.load(), 2 + 4);
  EXPECT_GE(ABlockPipeline::Threads(4), 1);
  EXPECT_LE(ABlockPipeline::Threads(4), 4);
}

// A buffer given back serves the next one of about its size; moves hand the memory over. (A size that
// nothing else here asks for, so that the buffer kept is this one.)
TEST(BlockBuffer, MemoryIsKeptForTheNextBuffer) {
  const size_t size = 37u << 20;
  char* first;
  {
    ABlockBuffer a(size);
    ASSERT_TRUE(a);
    EXPECT_EQ(a.size(), size);
    first = a.get();
    a.get()[0] = 1;
    a.get()[a.size() - 1] = 2;
    ABlockBuffer b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(b.get(), first);
  }
  ABlockBuffer again(size - 100);
  EXPECT_EQ(again.get(), first);
  ABlockBuffer other(size);
  EXPECT_NE(other.get(), first);
  again.swap(other);
  EXPECT_EQ(other.get(), first);
  EXPECT_TRUE(other.Reset(0));
  EXPECT_FALSE(other);
  ABlockBuffer none(0);
  EXPECT_FALSE(none);
}

}  // namespace foundation_block_pipeline_test
