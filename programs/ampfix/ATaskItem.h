// The fourteen task kinds: one record per kind, and the array that holds them. The task list points into
// that array, so a kind is listed at most once and a task's status is its kind's.
#pragma once
#include <cstdint>

#include <foundation/AArray.h>

struct ATaskItem {
  char name[40];      // string 1000 + kind - 1
  int32_t available;  // the kind's page accepted the input
  int32_t kind;       // 1..14
  int32_t status;     // ATaskStatus
};

static_assert(sizeof(ATaskItem) == 52, "task record size");

enum ATaskStatus { kTaskWaiting = 0, kTaskInProgress = 1, kTaskSuccess = 2, kTaskError = -1 };

constexpr int kTaskKinds = 14;

class ATaskArray : public AArray<ATaskItem> {
public:
  // Exactly the fourteen records, record k - 1 of kind k: its name, unavailable, waiting.
  void Build();
  ATaskItem& Kind(int kind) { return (*this)(kind - 1); }
};
