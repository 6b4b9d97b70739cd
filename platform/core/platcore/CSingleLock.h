// Holds one synchronisation object for a scope: locked on request, unlocked at the end.
#pragma once
#include "CSyncObject.h"

class CSingleLock {
public:
  explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE) : object_(object) {
    if (initialLock) Lock();
  }
  ~CSingleLock() { Unlock(); }
  CSingleLock(const CSingleLock&) = delete;
  CSingleLock& operator=(const CSingleLock&) = delete;

  BOOL Lock(DWORD timeoutMs = INFINITE) {
    if (!object_ || locked_) return locked_;
    locked_ = object_->Lock(timeoutMs);
    return locked_;
  }
  BOOL Unlock() {
    if (locked_ && object_) locked_ = !object_->Unlock();
    return !locked_;
  }
  BOOL IsLocked() const { return locked_; }

private:
  CSyncObject* object_;
  BOOL locked_ = FALSE;
};
