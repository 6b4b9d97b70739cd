/*
 * Worker threads claim block numbers in rising order, fill slots outside the lock and note each
 * finished block in made_; Next, on the caller's side, waits for the block whose turn it is and
 * hands back the slot it gave out before. The counters and made_ change under lock_, and the two
 * condition variables wake the opposite side.
 */
#include "foundation/ABlockPipeline.h"

ABlockPipeline::ABlockPipeline(int64_t blocks, int slots, int threads, Make make)
    : blocks_(blocks > 0 ? blocks : 0), slots_(slots > 0 ? slots : 1), make_(std::move(make)),
      made_((size_t)slots_, -1) {
  if (threads < 1) threads = 1;
  if (threads > slots_) threads = slots_;
  // With no blocks no thread is started, and Next returns -1 at once.
  if ((int64_t)threads > blocks_) threads = (int)blocks_;
  threads_.reserve((size_t)threads);
  for (int w = 0; w < threads; ++w) threads_.emplace_back([this, w] { Work(w); });
}

ABlockPipeline::~ABlockPipeline() {
  {
    std::lock_guard<std::mutex> l(lock_);
    quit_ = true;
  }
  free_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void ABlockPipeline::Work(int worker) {
  std::unique_lock<std::mutex> l(lock_);
  for (;;) {
    // With 3 slots and nothing handed back, blocks 0 to 2 may be claimed; block 3 needs slot 0 and
    // waits until block 0 is released.
    free_.wait(l, [this] { return quit_ || claimed_ >= blocks_ || claimed_ < released_ + slots_; });
    if (quit_ || claimed_ >= blocks_) return;
    int64_t b = claimed_++;
    int slot = (int)(b % slots_);
    l.unlock();
    make_(b, slot, worker);
    l.lock();
    made_[(size_t)slot] = b;
    ready_.notify_one();
  }
}

int ABlockPipeline::Next() {
  std::unique_lock<std::mutex> l(lock_);
  if (holding_) {
    holding_ = false;
    ++released_;
    free_.notify_one();
  }
  if (next_ >= blocks_) return -1;
  const int slot = (int)(next_ % slots_);
  // The slot may still carry the number of an older block, so the exact number is compared.
  ready_.wait(l, [&] { return made_[(size_t)slot] == next_; });
  holding_ = true;
  ++next_;
  return slot;
}

int ABlockPipeline::Threads(int most) {
  int cores = (int)std::thread::hardware_concurrency();
  int n = cores - 2;
  if (n > most) n = most;
  return n < 1 ? 1 : n;
}
