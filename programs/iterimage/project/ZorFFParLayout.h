// The fixed layout of a project's ".sfp" parameter file: header fields, the directory and the slot sizes.
#pragma once
#include <cstdint>

namespace sfp {

constexpr int32_t kMagic = 1100;
constexpr int kCounterOffset = 4;
constexpr int kDirectoryOffset = 16;
constexpr int kSections = 8;
constexpr int kSectionsOffset = 112;  // entry 0's offset

enum Section { kHeader = 0, kMake = 1, kClean = 2, kInitModel = 3, kInterval = 4, kSelfCal = 5, kTimes = 6, kUnused = 7 };

// Slot sizes of the fixed-size records.
constexpr int kMakeSlot = 2480;
constexpr int kCleanSlot = 2048;
constexpr int kInitModelSlot = 132;
constexpr int kIntervalSlot = 56;
constexpr int kSelfCalSlot = 32;
// Entry 6 starts this far behind entry 5, not one record behind it.
constexpr int kTimesGap = 56;

// The make-map record: 348 bytes of parameters, 32 name bytes, a 4-byte count, 3 bytes a baseline.
constexpr int kMakeFixed = 348 + 32 + 4;
constexpr int kMaxMakeBaselines = (kMakeSlot - kMakeFixed) / 3;
static_assert(kMaxMakeBaselines == 698, "baselines that fit a make-map slot");
// The CLEAN record before its boxes.
constexpr int kCleanFixed = 28;

}  // namespace sfp

struct ZorFFDirEntry {
  int32_t offset;
  int32_t count;
  int32_t size;
};

static_assert(sizeof(ZorFFDirEntry) == 12, "directory entry");
static_assert(sfp::kDirectoryOffset + sfp::kSections * (int)sizeof(ZorFFDirEntry) == sfp::kSectionsOffset,
              "the directory ends where the sections begin");
