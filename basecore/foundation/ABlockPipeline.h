// Blocks made by worker threads, several at once, and taken by one caller in their order: the blocks of
// a file read and decoded ahead while the caller works through the one before.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ABlockPipeline {
public:
  // Fills a slot with a block; worker (0 .. threads - 1) names the thread, for buffers of its own.
  using Make = std::function<void(int64_t block, int slot, int worker)>;

  // Blocks 0 .. blocks - 1 in slots 0 .. slots - 1 (block b in slot b % slots); a slot is made again only
  // once the caller has taken the next block. The threads start at once.
  ABlockPipeline(int64_t blocks, int slots, int threads, Make make);
  // The blocks under way are finished, no other is begun.
  ~ABlockPipeline();
  ABlockPipeline(const ABlockPipeline&) = delete;
  ABlockPipeline& operator=(const ABlockPipeline&) = delete;

  // Hands back the slot taken before, waits for the next block and returns its slot; -1 after the last.
  int Next();
  int64_t Taken() const { return next_; }

  // Threads for such work beside the caller and one more busy thread: at least 1, at most most.
  static int Threads(int most);

private:
  void Work(int worker);

  const int64_t blocks_;
  const int slots_;
  Make make_;
  std::mutex lock_;
  std::condition_variable free_;   // a slot was handed back, or the end
  std::condition_variable ready_;  // a block was made
  std::vector<int64_t> made_;      // the block each slot holds, -1 while none
  int64_t claimed_ = 0;            // blocks begun
  int64_t released_ = 0;           // blocks handed back
  int64_t next_ = 0;               // blocks taken
  bool holding_ = false;
  bool quit_ = false;
  std::vector<std::thread> threads_;
};
