// A mutex object; a name makes it shared by everything in the process that opens the same name.
// Lock with a bounded timeout where a wait must not hang.
#pragma once
#include "CSyncObject.h"

class CMutex : public CSyncObject {
public:
  explicit CMutex(BOOL initiallyOwn = FALSE, LPCSTR name = nullptr, LPSECURITY_ATTRIBUTES sa = nullptr) {
    m_hObject = CreateMutex(sa, initiallyOwn, name);
  }
  BOOL Unlock() override { return ReleaseMutex(m_hObject); }
};
