// Synchronisation classes over the kernel handles.
#include "platcore/CEvent.h"

// Wraps a kernel handle that each object owns and closes. Copying duplicates the handle, so copies
// act on the same kernel object yet are closed separately.
CSyncObject::CSyncObject(const CSyncObject& o) {
  if (o.m_hObject) DuplicateHandle(nullptr, o.m_hObject, nullptr, &m_hObject, 0, FALSE, DUPLICATE_SAME_ACCESS);
}

CSyncObject& CSyncObject::operator=(const CSyncObject& o) {
  if (this == &o || m_hObject == o.m_hObject) return *this;
  HANDLE h = nullptr;
  if (o.m_hObject) DuplicateHandle(nullptr, o.m_hObject, nullptr, &h, 0, FALSE, DUPLICATE_SAME_ACCESS);
  // Closed only after the duplicate has been made.
  if (m_hObject) CloseHandle(m_hObject);
  m_hObject = h;
  return *this;
}

CSyncObject::~CSyncObject() {
  if (m_hObject) CloseHandle(m_hObject);
}

BOOL CSyncObject::Lock(DWORD timeoutMs) {
  DWORD r = WaitForSingleObject(m_hObject, timeoutMs);
  // An abandoned wait also counts as locked; a timeout gives FALSE.
  return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED_0;
}

CEvent::CEvent(BOOL initiallyOwn, BOOL manualReset, LPCSTR name, LPSECURITY_ATTRIBUTES sa) {
  m_hObject = CreateEvent(sa, manualReset, initiallyOwn, name);
}
