/*
 * Fills the array with one waiting record per task kind.
 */
#include "ATaskItem.h"

#include <cstring>

#include <platcore/uihooks.h>

#include "res/resource.h"

void ATaskArray::Build() {
  GrowBy(kTaskKinds);
  for (int i = 0; i < count(); ++i) {
    ATaskItem& t = (*this)(i);
    // Zeroes available, and keeps name terminated even after 39 copied characters.
    std::memset(&t, 0, sizeof t);
    CString name;
    plat::LoadResourceString(IDS_KIND_FIRST + i, name);
    std::strncpy(t.name, name, sizeof t.name - 1);
    t.kind = i + 1;
    t.status = kTaskWaiting;
  }
}
