// An event object: auto or manual reset; default-constructible and assignable (copies share the event).
#pragma once
#include "CSyncObject.h"

class CEvent : public CSyncObject {
public:
  // initiallyOwn: signalled at start.
  explicit CEvent(BOOL initiallyOwn = FALSE, BOOL manualReset = FALSE, LPCSTR name = nullptr,
                  LPSECURITY_ATTRIBUTES sa = nullptr);
  CEvent(const CEvent&) = default;
  CEvent& operator=(const CEvent&) = default;

  BOOL SetEvent() { return ::SetEvent(m_hObject); }
  BOOL ResetEvent() { return ::ResetEvent(m_hObject); }
  BOOL PulseEvent() { return ::PulseEvent(m_hObject); }
  BOOL Unlock() override { return TRUE; }
};
