// Base of the synchronisation classes: owns one handle. A copy shares the same kernel object.
#pragma once
#include "threads.h"

class CSyncObject {
public:
  CSyncObject() = default;
  CSyncObject(const CSyncObject& o);
  CSyncObject& operator=(const CSyncObject& o);
  virtual ~CSyncObject();

  operator HANDLE() const { return m_hObject; }
  virtual BOOL Lock(DWORD timeoutMs = INFINITE);  // TRUE when signalled (or an abandoned mutex taken)
  virtual BOOL Unlock() = 0;

  HANDLE m_hObject = nullptr;
};
